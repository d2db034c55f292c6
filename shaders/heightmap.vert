// Terrain: positions shifted by originOffset, texture coordinates from the
// grid position (one texture repeat per cell).
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
layout(location = 2) in vec4 color;

uniform mat4 MVP;
uniform vec3 originOffset;

out vec3 fragNormal;
out vec4 fragColor;
out vec2 texCoord;

void main() {
    gl_Position = MVP * vec4(position + originOffset, 1.0);
    fragNormal = normal;
    fragColor = color;
    texCoord = position.xy;
}
