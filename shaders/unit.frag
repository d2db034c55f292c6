// Unit sprites in two passes: the opaque texels with depth writes, then the
// translucent ones blended. Units nearer to the camera than elementNearPlane
// are not shown. A normal of zero (not written yet) means no shading.
uniform sampler2DArray sprites;
uniform int onlyOpaqueParts;
uniform float elementNearPlane;

in vec3 texCoord;
in vec3 fragNormal;
in float cameraDistance;

out vec4 outColor;

void main() {
    if (cameraDistance < elementNearPlane) discard;
    vec4 color = texture(sprites, texCoord);
    bool opaque = color.a > 0.99;
    if ((onlyOpaqueParts == 1) != opaque || color.a < 0.01) discard;
    float light = 1.0;
    if (dot(fragNormal, fragNormal) > 0.0) light = 0.6 + 0.4 * max(normalize(fragNormal).z, 0.0);
    outColor = vec4(color.rgb * light, color.a);
}
