// Unit sprites in two passes: the opaque texels with depth writes
// (onlyOpaqueParts 1), then the translucent ones blended (0).
//
// Texels are fetched unfiltered, from the mip level nearest to the sprite's
// size on screen, so that the raw values of SLP sprites keep their meaning:
// alpha 0 with a non-zero red byte is a player-colour pixel whose red byte is
// its shade (0 darkest, 7 lightest), drawn opaque in the player colour; a
// shadow pixel (black, alpha 100) is an ordinary translucent texel.
uniform sampler2DArray sprites;
uniform int onlyOpaqueParts;

in vec3 texCoord;
in float light;

out vec4 outColor;

const vec3 playerColor = vec3(0.16, 0.36, 0.92);

void main() {
    ivec3 size = textureSize(sprites, 0);
    vec2 texel = texCoord.xy * vec2(size.xy);
    // The asset's arrays have at most four levels, fewer for small sheets.
    int top = min(int(log2(float(max(size.x, size.y)))), 3);
    vec2 dx = dFdx(texel), dy = dFdy(texel);
    float footprint = max(dot(dx, dx), dot(dy, dy));
    int level = clamp(int(floor(0.5 * log2(max(footprint, 1e-8)) + 0.5)), 0, top);
    ivec2 levelSize = max(size.xy >> level, ivec2(1));
    ivec2 at = clamp(ivec2(floor(texel)) >> level, ivec2(0), levelSize - 1);
    int layerIndex = clamp(int(texCoord.z + 0.5), 0, size.z - 1);
    vec4 c = texelFetch(sprites, ivec3(at, layerIndex), level);

    if (c.a == 0.0) {
        if (c.r == 0.0) discard;
        float shade = min(c.r * 255.0, 7.0) / 7.0;
        c = vec4(playerColor * (0.35 + 0.65 * shade), 1.0);
    }
    if ((onlyOpaqueParts == 1) != (c.a == 1.0)) discard;
    outColor = vec4(c.rgb * light, c.a);
}
