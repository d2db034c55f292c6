// Heightmap on a real (offscreen) GL context: what each edit rebuilds, failed
// rebuilds, and the draw.

#include <gtest/gtest.h>

#include <SDL.h>
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "core/context.h"
#include "core/window.h"
#include "heightmap/heightmap.h"
#include "opengl/camera.h"
#include "opengl/gl_context.h"
#include "tests/cpp/gl_fixture.h"
#include "tests/cpp/window_fixture.h"

namespace {

// Reads buffers back and plants markers in them, so that a test sees whether an edit really
// rewrote a buffer and not just what the dirty flags say.
class HeightmapGL : public WindowTest {
protected:
    // The length comes from the GL in bytes. Index buffers can be read this way too: their bits
    // are merely seen as floats. Leaves `target` unbound.
    static std::vector<float> readBuffer(GLenum target, GLuint name) {
        glBindBuffer(target, name);
        GLint size = 0;
        glGetBufferParameteriv(target, GL_BUFFER_SIZE, &size);
        std::vector<float> data(static_cast<size_t>(size) / sizeof(float));
        glGetBufferSubData(target, 0, size, data.data());
        glBindBuffer(target, 0);
        return data;
    }
    // Overwrites the start of a buffer with a marker that only a rebuild removes.
    static void mark(GLenum target, GLuint name) {
        // The buffer must hold at least these 16 bytes, or the GL rejects the write and leaves no
        // marker. One cell's six indices already take 24.
        const float marker[4] = {-123.0f, -456.0f, -789.0f, -1.0f};
        glBindBuffer(target, name);
        glBufferSubData(target, 0, sizeof(marker), marker);
        glBindBuffer(target, 0);
    }
    static bool marked(GLenum target, GLuint name) {
        const std::vector<float> d = readBuffer(target, name);
        return d.size() >= 4 && d[0] == -123.0f && d[1] == -456.0f && d[2] == -789.0f;
    }
};

TEST_F(HeightmapGL, ConstructionBuildsEveryBuffer) {
    Heightmap hm(window, {3, 2});
    EXPECT_FALSE(hm.verticesDirty);
    EXPECT_FALSE(hm.textureIDsDirty);
    // 3 x 2 cells at 60 floats each, which is ten for each of a cell's six vertices: 360 in all.
    EXPECT_EQ(readBuffer(GL_ARRAY_BUFFER, hm.vertexBuffer.id).size(), 6u * 60);
    ASSERT_EQ(hm.indexBuffers.size(), 1u);
    // Without ids given, all six cells fall under id -1, with six indices each. The grid has 4 x 3
    // = 12 vertices, hence 12 vertex normals beside 6 cell normals.
    EXPECT_EQ(hm.indexLists.at(-1).size(), 36u);
    EXPECT_EQ(hm.vertexNormals.size(), 12u);
    EXPECT_EQ(hm.cellNormals.size(), 6u);
}

TEST_F(HeightmapGL, IdChangeRebuildsOnlyIndexBuffers) {
    Heightmap hm(window, {3, 3});
    mark(GL_ARRAY_BUFFER, hm.vertexBuffer.id);
    hm.setTextureID({1, 2}, 5);
    hm.setTextureID({0, 0}, 0);
    EXPECT_TRUE(hm.textureIDsDirty);
    EXPECT_FALSE(hm.verticesDirty);
    hm.update(16, nullptr);
    EXPECT_TRUE(marked(GL_ARRAY_BUFFER, hm.vertexBuffer.id)) << "the vertex buffer was rewritten";
    // Seven of the nine cells keep -1, one has 0 and one has 5. Id 0 gets a list of its own and is
    // not merged with -1.
    ASSERT_EQ(hm.indexBuffers.size(), 3u);
    for (const auto& [id, list] : hm.indexLists) {
        ASSERT_TRUE(hm.indexBuffers.count(id));
        GLint bytes = 0;
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, hm.indexBuffers.at(id)->id);
        glGetBufferParameteriv(GL_ELEMENT_ARRAY_BUFFER, GL_BUFFER_SIZE, &bytes);
        std::vector<uint32_t> uploaded(list.size());
        glGetBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, bytes, uploaded.data());
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        EXPECT_EQ(uploaded, list) << "id " << id;
    }
    // Six consecutive indices per cell, so cell 5 starts at 5 * 6 = 30.
    EXPECT_EQ(hm.indexLists.at(5), (std::vector<uint32_t>{30, 31, 32, 33, 34, 35}));  // cell 1 * 3 + 2
}

TEST_F(HeightmapGL, HeightChangeRebuildsOnlyVertexBuffer) {
    // Nine heights for 3 x 3 vertices and four ids for 2 x 2 cells. Two cells per id give two
    // index buffers of 12 indices.
    Heightmap hm(window, {2, 2}, std::vector<float>(9, 0.0f), {-1, 0, 0, -1});
    std::vector<GLuint> names;
    for (const auto& [id, buffer] : hm.indexBuffers) {
        names.push_back(buffer->id);
        mark(GL_ELEMENT_ARRAY_BUFFER, buffer->id);
    }
    hm.setHeight({1, 1}, 4.0f);
    hm.update(16, nullptr);
    for (const auto& [id, buffer] : hm.indexBuffers) {
        // An unchanged name alone proves little, since the GL may hand a deleted name out again;
        // the marker shows that the contents were left alone as well.
        EXPECT_NE(std::find(names.begin(), names.end(), buffer->id), names.end());
        EXPECT_TRUE(marked(GL_ELEMENT_ARRAY_BUFFER, buffer->id));
    }
    const std::vector<float> v = readBuffer(GL_ARRAY_BUFFER, hm.vertexBuffer.id);
    // Cell (0, 0): its last vertex is grid vertex (1, 1).
    EXPECT_EQ(v[5 * 3 + 2], 4.0f);
    EXPECT_EQ(hm.getVertexNormal({1, 1}), glm::vec3(0, 0, 1)) << "a peak has equal neighbours on both sides";
    // Vertex (0, 1) has the raised vertex on one side and the border on the other, so its normal
    // must lean.
    EXPECT_NE(hm.getVertexNormal({0, 1}), glm::vec3(0, 0, 1));
}

TEST_F(HeightmapGL, FailedRebuildKeepsItsFlagAndOldBuffers) {
    Heightmap hm(window, {2, 2});
    const std::vector<float> before = readBuffer(GL_ARRAY_BUFFER, hm.vertexBuffer.id);
    hm.setTextureID({0, 0}, 1);
    hm.setHeight({1, 1}, 2.0f);
    {
        // Updates throw while this object lives; the end of the block brings the context back for
        // the retry below.
        HiddenContext hidden;
        EXPECT_THROW(hm.update(0, nullptr), std::runtime_error);
        // Both flags must survive the failure, because they are what makes the next update do the
        // work again.
        EXPECT_TRUE(hm.textureIDsDirty);
        EXPECT_TRUE(hm.verticesDirty);
        EXPECT_EQ(hm.indexBuffers.size(), 1u) << "old index set kept whole";
        EXPECT_EQ(hm.indexLists.size(), 1u);
        EXPECT_EQ(hm.getVertexNormal({0, 1}), glm::vec3(0, 0, 1)) << "normals of the last good rebuild";

        // Resizing without a context fails before anything changes.
        EXPECT_THROW(hm.resize(glm::ivec2(5, 5)), std::runtime_error);
        EXPECT_EQ(hm.getNbCells(), glm::ivec2(2, 2));
        EXPECT_EQ(hm.heights.size(), 9u);
    }
    // No edit is repeated here: the flags kept from the failed call are enough to rebuild both
    // kinds of buffer.
    hm.update(0, nullptr);
    EXPECT_FALSE(hm.textureIDsDirty);
    EXPECT_FALSE(hm.verticesDirty);
    EXPECT_EQ(hm.indexBuffers.size(), 2u);
    EXPECT_NE(readBuffer(GL_ARRAY_BUFFER, hm.vertexBuffer.id), before);
}

TEST_F(HeightmapGL, DrawsColoursAndTextureIdsAndRestoresState) {
    // 2 x 1 flat cells seen from above filling the viewport: cell (0, 0) is
    // coloured, cell (1, 0) names a texture that is not loaded.
    Heightmap hm(window, {2, 1}, std::vector<float>(6, 0.0f), {-1, 7});
    // One colour per vertex, 3 x 2 of them, not one per cell.
    hm.setColors(std::vector<Color>(6, Color(255, 0, 0, 255)));
    hm.noNormalInShader = true;
    hm.update(0, nullptr);
    Camera camera;
    // Maps x 0..2 and y 0..1 onto the 64 x 64 viewport, so each cell is 32 pixels wide and the
    // pixels read below, x = 16 and x = 48, lie in the middle of their cells.
    camera.viewProjection = glm::ortho(0.0f, 2.0f, 0.0f, 1.0f, -10.0f, 10.0f);

    glViewport(0, 0, 64, 64);
    // Clearing to blue makes a pixel that no cell covered fail the checks for zero blue.
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    hm.render(&camera);
    unsigned char px[2][4] = {};
    glReadPixels(16, 32, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px[0]);
    glReadPixels(48, 32, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px[1]);
    EXPECT_EQ(px[0][0], 255);
    EXPECT_EQ(px[0][2], 0);
    // No texture bound: sampling texture 0 gives black, not the vertex colour.
    EXPECT_EQ(px[1][0], 0);
    EXPECT_EQ(px[1][2], 0);

    hm.wireframe = true;
    hm.render(&camera);
    // The query writes two values, the front and the back mode, so one int would not do.
    GLint mode[2] = {};
    glGetIntegerv(GL_POLYGON_MODE, mode);
    EXPECT_EQ(mode[0], GL_FILL);
    // Starting at -1 keeps a query that wrote nothing from passing as the expected 0.
    GLint program = -1, vao = -1, texture = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vao);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
    EXPECT_EQ(program, 0);
    EXPECT_EQ(vao, 0);
    EXPECT_EQ(texture, 0);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(HeightmapGL, RefusesBadArgumentsBeforeMakingGLObjects) {
    EXPECT_THROW(Heightmap(nullptr, {2, 2}), std::invalid_argument);
    EXPECT_THROW(Heightmap(window, {-1, 2}), std::invalid_argument);
    // 2 x 2 cells need nine heights and four ids, so eight heights are too few and five ids too
    // many.
    EXPECT_THROW(Heightmap(window, {2, 2}, std::vector<float>(8)), std::out_of_range);
    EXPECT_THROW(Heightmap(window, {2, 2}, std::vector<float>(9), std::vector<int32_t>(5)), std::out_of_range);
    HiddenContext hidden;
    // The arguments are valid here, so it is the hidden context that makes construction fail.
    EXPECT_THROW(Heightmap(window, {2, 2}), std::runtime_error);
}

}  // namespace
