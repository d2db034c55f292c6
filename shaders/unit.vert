// Unit sprites: each corner stands at the unit's position plus the corner
// offset turned to face the camera (MODEL). A unit nearer to the camera than
// elementNearPlane is dropped whole: all four corners collapse outside the
// clip volume.
layout(location = 0) in vec3 corner;
layout(location = 1) in vec3 worldPosition;
layout(location = 2) in vec2 uv;
layout(location = 3) in float layer;
layout(location = 4) in vec3 normal;

uniform mat4 VP;
uniform mat4 MODEL;
uniform vec3 camPos;
uniform float elementNearPlane;

out vec3 texCoord;
out float light;

// The terrain's light: units take the brightness of the ground they stand
// on, relative to flat ground, which leaves them as drawn.
const vec3 lightDirection = vec3(0.3713907, 0.5570860, 0.7427813);
const float ambient = 0.35;
const float flatGround = ambient + (1.0 - ambient) * 0.7427813;

void main() {
    texCoord = vec3(uv, layer);
    float n2 = dot(normal, normal);
    float diffuse = n2 > 0.0 ? max(dot(normal, lightDirection), 0.0) * inversesqrt(n2) : lightDirection.z;
    light = min((ambient + (1.0 - ambient) * diffuse) / flatGround, 1.0);
    vec3 toCamera = worldPosition - camPos;
    if (dot(toCamera, toCamera) < elementNearPlane * elementNearPlane) {
        gl_Position = vec4(0.0, 0.0, 2.0, 1.0);
        return;
    }
    gl_Position = VP * vec4(worldPosition + (MODEL * vec4(corner, 1.0)).xyz, 1.0);
}
