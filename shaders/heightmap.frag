// Terrain: vertex colour (alpha included) where useColor is set, the bound
// texture otherwise; a directional light with an ambient floor unless noNormal.
in vec3 fragNormal;
in vec4 fragColor;
in vec2 texCoord;

uniform int useColor;
uniform int noNormal;
uniform sampler2D tex;

out vec4 outColor;

const vec3 lightDirection = vec3(0.3713907, 0.5570860, 0.7427813);  // normalize(0.4, 0.6, 0.8)
const float ambient = 0.35;

void main() {
    vec4 base = useColor == 1 ? fragColor : texture(tex, texCoord);
    if (noNormal == 0) {
        float lengthN = length(fragNormal);
        float diffuse = lengthN > 0.0 ? max(dot(fragNormal / lengthN, lightDirection), 0.0) : 1.0;
        base.rgb *= ambient + (1.0 - ambient) * diffuse;
    }
    outColor = base;
}
