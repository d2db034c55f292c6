// Baseline for the unit-drawing benchmark: N animated, moving sprites of
// 32 x 48 texels drawn as camera-facing quads from a texture array, over a
// 256 x 256 flat grid, into a scene frame buffer that is then drawn over the
// window. The quads use the engine's vertex layout (five attribute blocks,
// 48 floats per unit, rebuilt and uploaded every frame, six indices each).
// PASSES 1 draws them once with blending; 2 draws an opaque pass and then a
// blended one, as the engine does. Prints milliseconds per frame: wall
// time and CPU time of the process (every thread).
//
//   bench_bare_units N PASSES FRAMES [WIDTH HEIGHT]
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <random>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "bench/bare_gl.h"

namespace {

// The scene every row of the benchmark draws (bench/unit_drawing.py uses the same numbers).
constexpr int kCells = 256;
// kRadius is the distance from eye to aim in grid units. The angles are degrees: kTheta goes round
// the vertical axis, kPhi tilts away from it, so 0 would look straight down.
constexpr float kRadius = 220.0f, kTheta = -90.0f, kPhi = 50.0f, kFovy = 45.0f;
// Check for a 768-pixel-high window: the view is 2 * 220 * tan(22.5°), about 182 units high, so
// 4.21 pixels a unit. A sprite is 32 * 0.237 = 7.58 units wide, or about 32 pixels.
constexpr float kSizeFactor = 0.237f;  // about 32 x 48 pixels on screen at the aimed distance
constexpr int kSpriteW = 32, kSpriteH = 48, kFrames = 8;

// A walker: an opaque body with a one-texel half-transparent outline and shadow.
std::vector<uint8_t> spriteSheet() {
    // Zero-filled, so texels the loops leave alone are fully transparent and the fragment shader
    // discards them.
    std::vector<uint8_t> texels(static_cast<size_t>(kSpriteW * kFrames * kSpriteH * 4), 0);
    for (int f = 0; f < kFrames; ++f)
        for (int y = 0; y < kSpriteH; ++y)
            for (int x = 0; x < kSpriteW; ++x) {
                // The frames lie side by side, so one row is 8 * 32 = 256 texels and frame f
                // starts at column 32 * f.
                uint8_t* t = &texels[static_cast<size_t>(((y * kFrames * kSpriteW) + f * kSpriteW + x) * 4)];
                // sway runs -2, -1, 0, 1 and repeats, so frames 4 to 7 move like 0 to 3 and differ
                // in colour.
                const int dx = x - kSpriteW / 2, sway = (f % 4) - 2;
                // Only rows below 30 shift sideways. With the sway the body covers dx from -9 to
                // 10 at most, which stays inside the edge area of -10 to 10.
                const bool body = std::abs(dx + (y > 30 ? sway : 0)) < 9 && y > 4 && y < 44;
                const bool edge = std::abs(dx) < 11 && y > 2 && y < 46;
                if (body) {
                    // Red reaches 60 + 20 * 7 = 200 in the last frame, so it fits a byte.
                    t[0] = static_cast<uint8_t>(60 + 20 * f), t[1] = 90, t[2] = 200, t[3] = 255;
                } else if (edge) {
                    t[0] = t[1] = t[2] = 0, t[3] = 128;
                }
            }
    return texels;
}

// MODEL turns the corner offset alone; the unit's position is added afterwards, so one matrix
// serves all units. A normal of (0, 0, 1) gives full light, 0.6 + 0.4 = 1.
const char* kUnitVertex =
    "#version 330\n"
    "layout(location=0) in vec3 corner; layout(location=1) in vec3 worldPosition;"
    "layout(location=2) in vec2 uv; layout(location=3) in float layer; layout(location=4) in vec3 normal;"
    "uniform mat4 VP; uniform mat4 MODEL; out vec3 texCoord; out float light;"
    "void main(){ texCoord = vec3(uv, layer); light = 0.6 + 0.4 * normal.z;"
    " gl_Position = VP * vec4(worldPosition + (MODEL * vec4(corner, 1.0)).xyz, 1.0); }";
// The two flags split a sprite by alpha: 255 reads as exactly 1.0 and goes to the opaque pass, 128
// reads as about 0.5 and goes to the blended one. With both flags 0 the two kinds are drawn
// together.
const char* kUnitFragment =
    "#version 330\n"
    "in vec3 texCoord; in float light; uniform sampler2DArray sprites; uniform int onlyOpaqueParts;"
    "uniform int blendedOnly; out vec4 color;"
    "void main(){ vec4 c = texture(sprites, texCoord);"
    " if (onlyOpaqueParts == 1 && c.a < 1.0) discard;"
    " if (blendedOnly == 1 && (c.a >= 1.0 || c.a == 0.0)) discard;"
    " if (c.a == 0.0) discard;"
    " color = vec4(c.rgb * light, c.a); }";
// h repeats every 20 units of x + y and gives the ground a faint green pattern; point (4, 5) gets
// 0.45.
const char* kGridVertex =
    "#version 330\nlayout(location=0) in vec3 p; uniform mat4 VP; out float h;"
    "void main(){ h = fract((p.x + p.y) * 0.05); gl_Position = VP * vec4(p, 1.0); }";
const char* kGridFragment = "#version 330\nin float h; out vec4 c; void main(){ c = vec4(0.25, 0.5 + 0.1 * h, 0.2, 1.0); }";

// The position is in grid units, the direction has length 1, and frame stays within 0 to kFrames -
// 1.
struct Walker {
    glm::vec2 position, direction;
    int frame;
};

}  // namespace

int main(int argc, char** argv) {
    const int n = argc > 1 ? std::atoi(argv[1]) : 10000;
    const int passes = argc > 2 ? std::atoi(argv[2]) : 2;
    const int frames = argc > 3 ? std::atoi(argv[3]) : 100;
    const int w = argc > 4 ? std::atoi(argv[4]) : 1024, h = argc > 5 ? std::atoi(argv[5]) : 768;
    BareWindow bare(w, h);

    // Camera: the heightmap camera's orbit around the grid's centre.
    const float t = glm::radians(kTheta), p = glm::radians(kPhi);
    const glm::vec3 aim(kCells * 0.5f, kCells * 0.5f, 0.0f);
    // With the constants above the eye lands at about (128, -40.5, 141.4), south of the grid's
    // centre and looking north and down.
    const glm::vec3 eye = aim + kRadius * glm::vec3(std::cos(t) * std::sin(p), std::sin(t) * std::sin(p), std::cos(p));
    // 50 + 22.5 - 90 = -17.5 degrees. The resulting up vector isn't perpendicular to dir; lookAt
    // needs only that the two aren't parallel.
    const float a = glm::radians(kPhi + kFovy * 0.5f - 90.0f);
    const glm::vec3 up(std::cos(t) * std::sin(a), std::sin(t) * std::sin(a), std::cos(a));
    const glm::vec3 dir = glm::normalize(aim - eye);
    const glm::mat4 vp = glm::perspective(glm::radians(kFovy), float(w) / float(h), 1.0f, 1000.0f) *
                         glm::lookAt(eye, eye + dir, up);
    // The horizontal direction from the aim back to the eye, here (0, -1). A camera looking
    // straight down would leave a zero vector to normalise, so kPhi must stay off 0.
    const glm::vec2 v = -glm::normalize(glm::vec2(dir));
    // acos covers only 0 to pi, so the sign of v.y picks the side. Here v = (0, -1) gives -pi/2,
    // which turns the quad's +x face towards the eye.
    const float yaw = v.y > 0 ? std::acos(v.x) : -std::acos(v.x);
    // Half the turn that would face the eye squarely. The view is 50 degrees off straight down, 50
    // - 90 = -40, halved to -20, so the quads tip back between upright and facing. The clamp keeps
    // rounding from pushing acos out of its domain.
    const float lean = (std::acos(glm::clamp(glm::dot(dir, glm::vec3(0, 0, -1)), -1.0f, 1.0f)) - 1.5707964f) * 0.5f;
    const glm::mat4 model = glm::rotate(glm::rotate(glm::mat4(1.0f), yaw, {0, 0, 1}), lean, {0, 1, 0});

    // The grid: (kCells + 1)^2 vertices, two triangles a cell.
    std::vector<float> gridVertices;
    // 257 * 257 = 66,049 vertices are more than 16-bit indices can address.
    std::vector<uint32_t> gridIndices;
    for (int x = 0; x <= kCells; ++x)
        for (int y = 0; y <= kCells; ++y) gridVertices.insert(gridVertices.end(), {float(x), float(y), 0.0f});
    for (int x = 0; x < kCells; ++x)
        for (int y = 0; y < kCells; ++y) {
            // i is the cell's corner (x, y) and r the same y one column on, 257 vertices later.
            // Both triangles wind counter-clockwise from above, as culling requires.
            const uint32_t i = uint32_t(x * (kCells + 1) + y), r = i + kCells + 1;
            gridIndices.insert(gridIndices.end(), {i, r, r + 1, i, r + 1, i + 1});
        }
    GLuint gridVao, gridBuffers[2];
    glGenVertexArrays(1, &gridVao);
    glBindVertexArray(gridVao);
    glGenBuffers(2, gridBuffers);
    glBindBuffer(GL_ARRAY_BUFFER, gridBuffers[0]);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(gridVertices.size() * 4), gridVertices.data(), GL_STATIC_DRAW);
    // Bound while gridVao is bound, so the vertex array remembers it and the draw needs no further
    // index buffer binding.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gridBuffers[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(gridIndices.size() * 4), gridIndices.data(), GL_STATIC_DRAW);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
    glEnableVertexAttribArray(0);
    glBindVertexArray(0);
    const GLuint gridProgram = bareProgram(kGridVertex, kGridFragment);

    GLuint array;
    glGenTextures(1, &array);
    glBindTexture(GL_TEXTURE_2D_ARRAY, array);
    const std::vector<uint8_t> sheet = spriteSheet();
    // A single layer of 256 x 48 texels holds all eight frames, which is why the layer attribute
    // below stays 0.
    glTexImage3D(GL_TEXTURE_2D_ARRAY, 0, GL_RGBA8, kSpriteW * kFrames, kSpriteH, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 sheet.data());
    // Nearest filtering keeps alpha at the exact values of the sheet, which the shader's
    // comparisons with 0 and 1 rely on. It also needs no mipmaps.
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D_ARRAY, 0);
    const GLuint unitProgram = bareProgram(kUnitVertex, kUnitFragment);
    GLuint unitVao, unitBuffers[2];
    glGenVertexArrays(1, &unitVao);
    glGenBuffers(2, unitBuffers);

    // A fixed seed, so repeated runs of the program start from the same walkers.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> cell(0.0f, float(kCells)), angle(0.0f, 6.2831853f);
    std::vector<Walker> walkers(static_cast<size_t>(n));
    for (Walker& u : walkers) {
        const float d = angle(random);
        // Braced lists evaluate left to right, so the random numbers are drawn in a fixed order:
        // angle, x, y, frame.
        u = {{cell(random), cell(random)}, {std::cos(d), std::sin(d)}, int(random() % kFrames)};
    }
    // 12 corner, 12 position, 8 uv, 4 layer and 12 normal floats make 48 per unit, or 192 bytes.
    std::vector<float> vertexData(static_cast<size_t>(48) * static_cast<size_t>(n));
    std::vector<uint32_t> indices(static_cast<size_t>(6) * static_cast<size_t>(n));

    // One whole frame: move the walkers, rebuild and upload their quads, draw grid and units
    // between beginScene and present. The captured vectors keep their size, so no frame
    // reallocates them.
    auto frame = [&](int number) {
        // Simulation: move, wrap, animate.
        for (Walker& u : walkers) {
            u.position += u.direction * 0.05f;
            // Wraps at the grid's edge: a position of -0.02 comes back as 255.98.
            u.position = glm::mod(u.position + float(kCells), float(kCells));
            // The picture changes every fourth frame and goes from 7 back to 0.
            if (number % 4 == 0) u.frame = (u.frame + 1) % kFrames;
        }
        // Quads into the five blocks.
        float* corners = vertexData.data();
        // These block starts, in floats, must agree with the byte offsets given to
        // glVertexAttribPointer: 12, 24, 32 and 36 floats per unit are 48, 96, 128 and 144 bytes.
        float* positions = corners + 12 * n;
        float* uvs = positions + 12 * n;
        float* layers = uvs + 8 * n;
        float* normals = layers + 4 * n;
        // The quad is 7.58 units wide, centred on the unit, and rises 11.38 units from its foot at
        // z = 0.
        const float x0 = -16.0f * kSizeFactor, x1 = 16.0f * kSizeFactor, top = 48.0f * kSizeFactor;
        for (int i = 0; i < n; ++i) {
            const Walker& u = walkers[size_t(i)];
            // An upright quad in the plane x = 0: top right, top left, bottom left, bottom right
            // as seen from +x. That is counter-clockwise, so it survives culling once yaw has
            // turned +x towards the eye.
            const float c[12] = {0, x1, top, 0, x0, top, 0, x0, 0, 0, x1, 0};
            // The frame's slice of the sheet: frame 3 spans u from 0.375 to 0.5. In v, 0 is the
            // sheet's first row and goes to the top corners.
            const float u0 = float(u.frame) / kFrames, u1 = float(u.frame + 1) / kFrames;
            const float uv[8] = {u1, 0, u0, 0, u0, 1, u1, 1};
            for (int k = 0; k < 12; ++k) corners[12 * i + k] = c[k];
            for (int k = 0; k < 4; ++k) {
                // The same position is repeated for all four corners, as the shader reads it per
                // vertex.
                positions[12 * i + 3 * k] = u.position.x, positions[12 * i + 3 * k + 1] = u.position.y;
                positions[12 * i + 3 * k + 2] = 0.0f;
                normals[12 * i + 3 * k] = 0.0f, normals[12 * i + 3 * k + 1] = 0.0f, normals[12 * i + 3 * k + 2] = 1.0f;
                layers[4 * i + k] = 0.0f;
            }
            for (int k = 0; k < 8; ++k) uvs[8 * i + k] = uv[k];
            // Unit i owns vertices 4i to 4i + 3; its two triangles share the diagonal from the
            // first to the third.
            const uint32_t b = uint32_t(4 * i);
            const uint32_t q[6] = {b, b + 1, b + 2, b, b + 2, b + 3};
            for (int k = 0; k < 6; ++k) indices[size_t(6 * i + k)] = q[k];
        }
        glBindVertexArray(unitVao);
        glBindBuffer(GL_ARRAY_BUFFER, unitBuffers[0]);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertexData.size() * 4), vertexData.data(), GL_DYNAMIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, unitBuffers[1]);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * 4), indices.data(), GL_STATIC_DRAW);
        const int components[5] = {3, 3, 2, 1, 3};
        const size_t offsets[5] = {0, 48, 96, 128, 144};
        for (int k = 0; k < 5; ++k) {
            // The pointer refers to the buffer bound to GL_ARRAY_BUFFER at this moment, so the
            // upload above must leave unitBuffers[0] bound.
            glVertexAttribPointer(GLuint(k), components[k], GL_FLOAT, GL_FALSE, 0,
                                  reinterpret_cast<void*>(offsets[k] * size_t(n)));
            glEnableVertexAttribArray(GLuint(k));
        }
        glBindVertexArray(0);

        bare.beginScene();
        glUseProgram(gridProgram);
        glUniformMatrix4fv(glGetUniformLocation(gridProgram, "VP"), 1, GL_FALSE, glm::value_ptr(vp));
        glBindVertexArray(gridVao);
        glDrawElements(GL_TRIANGLES, GLsizei(gridIndices.size()), GL_UNSIGNED_INT, nullptr);

        glUseProgram(unitProgram);
        glUniformMatrix4fv(glGetUniformLocation(unitProgram, "VP"), 1, GL_FALSE, glm::value_ptr(vp));
        glUniformMatrix4fv(glGetUniformLocation(unitProgram, "MODEL"), 1, GL_FALSE, glm::value_ptr(model));
        glBindVertexArray(unitVao);
        glBindTexture(GL_TEXTURE_2D_ARRAY, array);
        const GLint opaque = glGetUniformLocation(unitProgram, "onlyOpaqueParts");
        const GLint blended = glGetUniformLocation(unitProgram, "blendedOnly");
        if (passes == 2) {
            // The bodies go first, unblended and writing depth, so the half-transparent edges of
            // the second draw are tested against all of them, whatever the order of the units.
            glUniform1i(opaque, 1);
            glUniform1i(blended, 0);
            glDrawElements(GL_TRIANGLES, 6 * n, GL_UNSIGNED_INT, nullptr);
            glUniform1i(blended, 1);
        } else {
            // The fragment shader then keeps every texel with non-zero alpha, and bodies and edges
            // blend in array order in one draw.
            glUniform1i(blended, 0);
        }
        glUniform1i(opaque, 0);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDrawElements(GL_TRIANGLES, 6 * n, GL_UNSIGNED_INT, nullptr);
        // Off again before present, so the scene's alpha has no effect on the window quad.
        glDisable(GL_BLEND);
        glBindTexture(GL_TEXTURE_2D_ARRAY, 0);
        glBindVertexArray(0);
        bare.present();
    };

    for (int i = 0; i < 5; ++i) frame(i);  // warm-up
    // Waits for the warm-up's GL work, which would otherwise run into the measured time.
    glFinish();
    const auto start = std::chrono::steady_clock::now();
    const std::clock_t cpu = std::clock();  // the process: every thread of the rasterizer too
    for (int i = 0; i < frames; ++i) frame(i);
    glFinish();
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    // CPU time adds up over threads, so it can exceed the wall time.
    const double cpuMs = 1000.0 * double(std::clock() - cpu) / CLOCKS_PER_SEC;
    std::printf("%.6f %.6f\n", ms / frames, cpuMs / frames);
    return 0;
}
