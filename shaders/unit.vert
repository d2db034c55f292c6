// Unit sprites: each corner stands at the unit's position plus the corner
// offset turned to face the camera (MODEL).
layout(location = 0) in vec3 corner;
layout(location = 1) in vec3 worldPosition;
layout(location = 2) in vec2 uv;
layout(location = 3) in float layer;
layout(location = 4) in vec3 normal;

uniform mat4 VP;
uniform mat4 MODEL;
uniform vec3 camPos;

out vec3 texCoord;
out vec3 fragNormal;
out float cameraDistance;

void main() {
    vec3 position = worldPosition + (MODEL * vec4(corner, 1.0)).xyz;
    gl_Position = VP * vec4(position, 1.0);
    texCoord = vec3(uv, layer);
    fragNormal = normal;
    cameraDistance = distance(worldPosition, camPos);
}
