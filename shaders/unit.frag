// Unit sprites in two passes: the opaque texels with depth writes
// (onlyOpaqueParts 1), then the translucent ones blended (0).
//
// Texels are fetched unfiltered at full resolution, as pixel art is drawn (and
// cheaper than any filtering), so that the raw values of SLP sprites keep
// their meaning:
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
    ivec2 at = clamp(ivec2(floor(texel)), ivec2(0), size.xy - 1);
    int layerIndex = clamp(int(texCoord.z + 0.5), 0, size.z - 1);
    vec4 c = texelFetch(sprites, ivec3(at, layerIndex), 0);

    if (c.a == 0.0) {
        if (c.r == 0.0) discard;
        float shade = min(c.r * 255.0, 7.0) / 7.0;
        c = vec4(playerColor * (0.35 + 0.65 * shade), 1.0);
    }
    if ((onlyOpaqueParts == 1) != (c.a == 1.0)) discard;
    outColor = vec4(c.rgb * light, c.a);
}
