/*
 * Keeps a terrain grid in plain arrays and turns it into buffers that OpenGL draws with one call
 * per texture id. Changes to heights, colours or texture ids are stored and raise verticesDirty or
 * textureIDsDirty; update then rebuilds the vertex buffer or the index buffers, and render draws
 * what the last rebuild left. The constructor and resize call update themselves, so they need a
 * current GL context. The arrays must keep the lengths that nbVertices gives, since the index
 * helpers do no checks of their own.
 */
#include "heightmap/heightmap.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include <glm/gtc/type_ptr.hpp>

#include "core/window.h"
#include "opengl/camera.h"
#include "opengl/gl_context.h"

// Given to each vertex at construction and to the vertices that resize adds outside the old grid.
const Color Heightmap::defaultColor("#40872d");

namespace {

// The window's camera, given to the update that construction and resize run.
Camera* cameraOf(const std::shared_ptr<Window>& window) {
    return window ? window->getCamera().get() : nullptr;
}

// Runs before any member is built, so bad arguments create no GL object.
const std::shared_ptr<Window>& checkedArguments(const std::shared_ptr<Window>& window, glm::ivec2 nbCells,
                                                const std::vector<float>& heights,
                                                const std::vector<int32_t>& textureIDs) {
    // The window comes first, then the cell counts, then the list lengths, since the expected
    // lengths follow from the counts: nx x ny cells need (nx + 1) x (ny + 1) heights and nx x ny
    // ids.
    if (!window) throw std::invalid_argument("Invalid Window object");
    const HeightmapMesh::Sizes sizes = HeightmapMesh::checkedSizes(nbCells);
    HeightmapMesh::checkSize(heights.size(), sizes.vertices);
    HeightmapMesh::checkSize(textureIDs.size(), sizes.cells);
    return window;
}

std::vector<float> zeroHeights(glm::ivec2 nbCells) {
    return std::vector<float>(static_cast<size_t>(HeightmapMesh::checkedSizes(nbCells).vertices), 0.0f);
}

std::vector<int32_t> emptyTextureIDs(glm::ivec2 nbCells) {
    // -1 marks a cell that render draws with its vertex colours instead of a texture.
    return std::vector<int32_t>(static_cast<size_t>(HeightmapMesh::checkedSizes(nbCells).cells), -1);
}

void unbindPolygonMode() { glPolygonMode(GL_FRONT_AND_BACK, GL_FILL); }

void unbindVertexArrayAndProgram() {
    glBindVertexArray(0);
    glUseProgram(0);
}

}  // namespace

Heightmap::Heightmap(const std::shared_ptr<Window>& window, glm::ivec2 nbCells)
    : Heightmap(window, nbCells, zeroHeights(nbCells)) {}

Heightmap::Heightmap(const std::shared_ptr<Window>& window, glm::ivec2 nbCells, std::vector<float> heights)
    : Heightmap(window, nbCells, std::move(heights), emptyTextureIDs(nbCells)) {}

Heightmap::Heightmap(const std::shared_ptr<Window>& window, glm::ivec2 nbCells, std::vector<float> heights,
                     std::vector<int32_t> textureIDs)
    : Component(checkedArguments(window, nbCells, heights, textureIDs)),
      program("heightmap.vert", "heightmap.frag"),
      nbVertices(nbCells + glm::ivec2(1)),
      colors(heights.size(), defaultColor),
      navigation(textureIDs.size(), true) {
    // Up to here heights and textureIDs name the parameters, still full, which is why colors and
    // navigation could take their lengths from them. In a constructor the virtual setHeights and
    // update resolve to this class, so an override in a derived class does not run.
    setHeights(std::move(heights));
    this->textureIDs = std::move(textureIDs);
    textureIDsDirty = true;
    update(0, cameraOf(window));
}

Heightmap::~Heightmap() = default;

// --- grid accessors ------------------------------------------------------------

void Heightmap::setHeights(std::vector<float> newHeights) {
    // Checked before the move, so a list of the wrong length leaves the grid as it was. The 64-bit
    // product cannot overflow for int sides.
    HeightmapMesh::checkSize(newHeights.size(), int64_t(nbVertices.x) * nbVertices.y);
    heights = std::move(newHeights);
    verticesDirty = true;
}

bool Heightmap::isOutsideBounds(glm::vec2 p) const {
    // Negated as a whole so that NaN counts as outside. The far edge is outside too: with 5
    // vertices on a side, 3.9 is inside and 4.0 is not, so a truncated inside position always
    // names a cell.
    return !(p.x >= 0.0f && p.y >= 0.0f && p.x < static_cast<float>(nbVertices.x - 1) &&
             p.y < static_cast<float>(nbVertices.y - 1));
}

float Heightmap::getHeight(glm::vec2 p) const { return HeightmapMesh::bilinearHeight(heights.data(), nbVertices, p); }

void Heightmap::setHeight(glm::ivec2 v, float height) {
    // A vertex outside the grid is ignored without an error, as in the other single-element
    // setters.
    if (!vertexInside(v)) return;
    heights[static_cast<size_t>(vertexIndex(v))] = height;
    verticesDirty = true;
}

Color Heightmap::getColor(glm::vec2 p) const {
    if (isOutsideBounds(p)) return Color();
    // Truncation picks the vertex at the cell's lower corner, with no blending: (2.7, 1.2) reads
    // vertex (2, 1).
    return colors[static_cast<size_t>(vertexIndex(glm::ivec2(static_cast<int>(p.x), static_cast<int>(p.y))))];
}

void Heightmap::setColor(glm::ivec2 v, const Color& color) {
    if (!vertexInside(v)) return;
    colors[static_cast<size_t>(vertexIndex(v))] = color;
    verticesDirty = true;
}

void Heightmap::setColors(std::vector<Color> newColors) {
    HeightmapMesh::checkSize(newColors.size(), int64_t(nbVertices.x) * nbVertices.y);
    colors = std::move(newColors);
    verticesDirty = true;
}

int32_t Heightmap::getTextureID(glm::vec2 p) const {
    return isOutsideBounds(p) ? 0 : textureIDs[static_cast<size_t>(cellIndex(p))];
}

void Heightmap::setTextureID(glm::ivec2 c, int32_t id) {
    if (!cellInside(c)) return;
    textureIDs[static_cast<size_t>(cellIndex(c))] = id;
    textureIDsDirty = true;
}

void Heightmap::setTextureIDs(std::vector<int32_t> ids) {
    HeightmapMesh::checkSize(ids.size(), int64_t(nbVertices.x - 1) * (nbVertices.y - 1));
    textureIDs = std::move(ids);
    textureIDsDirty = true;
}

bool Heightmap::getIsNavigable(glm::vec2 p) const {
    // The bounds test comes first because cellIndex is meaningful only inside; outside counts as
    // not navigable.
    return !isOutsideBounds(p) && navigation[static_cast<size_t>(cellIndex(p))];
}

void Heightmap::setIsNavigable(glm::ivec2 c, bool navigable) {
    // No dirty flag, because the mesh does not depend on navigation.
    if (cellInside(c)) navigation[static_cast<size_t>(cellIndex(c))] = navigable;
}

void Heightmap::setNavigation(std::vector<bool> flags) {
    HeightmapMesh::checkSize(flags.size(), static_cast<int64_t>(textureIDs.size()));
    navigation = std::move(flags);
}

// The normals are those of the last successful rebuild; the index is checked
// against them, not only against the grid, in case that rebuild failed.
glm::vec3 Heightmap::getVertexNormal(glm::ivec2 v) const {
    if (!vertexInside(v)) return glm::vec3(0, 0, 1);
    const int64_t i = vertexIndex(v);
    return i < static_cast<int64_t>(vertexNormals.size()) ? vertexNormals[static_cast<size_t>(i)] : glm::vec3(0, 0, 1);
}

glm::vec3 Heightmap::getCellNormal(glm::vec2 p) const {
    if (isOutsideBounds(p)) return glm::vec3(0, 0, 1);
    const int64_t i = cellIndex(p);
    return i < static_cast<int64_t>(cellNormals.size()) ? cellNormals[static_cast<size_t>(i)] : glm::vec3(0, 0, 1);
}

std::shared_ptr<Texture> Heightmap::getTexture(int32_t index) const {
    if (index < 0 || static_cast<size_t>(index) >= textures.size()) return nullptr;
    return textures[static_cast<size_t>(index)];
}

std::shared_ptr<Texture> Heightmap::getTexture(glm::vec2 p) const {
    // Outside the grid the id reads as 0, like getTextureID.
    return getTexture(getTextureID(p));
}

void Heightmap::setSmoothNormals(bool smooth) {
    // An unchanged value returns early, since the flag would cost a full vertex rebuild in the
    // next update.
    if (smooth == smoothNormals) return;
    smoothNormals = smooth;
    verticesDirty = true;
}

void Heightmap::setSmoothColors(bool smooth) {
    if (smooth == smoothColors) return;
    smoothColors = smooth;
    verticesDirty = true;
}

// --- resize and textures ---------------------------------------------------------

void Heightmap::resize(glm::ivec4 rect) {
    checkGLContext();
    const glm::ivec2 newCells(rect.z, rect.w);
    const HeightmapMesh::Sizes sizes = HeightmapMesh::checkedSizes(newCells);
    const glm::ivec2 newV = newCells + glm::ivec2(1);
    const int64_t ox = rect.x, oy = rect.y, nx = rect.z, ny = rect.w;

    std::vector<float> newHeights(static_cast<size_t>(sizes.vertices), 0.0f);
    std::vector<Color> newColors(static_cast<size_t>(sizes.vertices), defaultColor);
    std::vector<int32_t> newIDs(static_cast<size_t>(sizes.cells), -1);
    std::vector<bool> newNavigation(static_cast<size_t>(sizes.cells), true);

    // Only the overlap of the old grid and the rect is read.
    const int64_t i0 = std::max<int64_t>(ox, 0), i1 = std::min<int64_t>(nbVertices.x, ox + nx + 1);
    const int64_t j0 = std::max<int64_t>(oy, 0), j1 = std::min<int64_t>(nbVertices.y, oy + ny + 1);
    for (int64_t i = i0; i < i1; ++i) {
        for (int64_t j = j0; j < j1; ++j) {
            // Old and new index of the same vertex. Cutting (1, 1, 2, 2) out of a grid of 4 x 4
            // cells moves old vertex (1, 2), element 1 * 5 + 2 = 7, to new vertex (0, 1), element
            // 0 * 3 + 1 = 1. Negative offsets shift the old content inwards, and the gap keeps the
            // defaults.
            const int64_t oldV = i * nbVertices.y + j;
            const int64_t nv = (i - ox) * newV.y + (j - oy);
            newHeights[static_cast<size_t>(nv)] = heights[static_cast<size_t>(oldV)];
            newColors[static_cast<size_t>(nv)] = colors[static_cast<size_t>(oldV)];
            // There is one cell fewer than vertices on each axis, so the last row and column of
            // either grid carry no cell to copy.
            if (i < nbVertices.x - 1 && j < nbVertices.y - 1 && i - ox < nx && j - oy < ny) {
                const int64_t oldC = i * (nbVertices.y - 1) + j;
                const int64_t nc = (i - ox) * ny + (j - oy);
                newIDs[static_cast<size_t>(nc)] = textureIDs[static_cast<size_t>(oldC)];
                newNavigation[static_cast<size_t>(nc)] = navigation[static_cast<size_t>(oldC)];
            }
        }
    }

    // The new arrays are complete by now, so all four and nbVertices change together. Should
    // update throw, the flag of the failed rebuild stays set and a later update tries again.
    heights.swap(newHeights);
    colors.swap(newColors);
    textureIDs.swap(newIDs);
    navigation.swap(newNavigation);
    nbVertices = newV;
    verticesDirty = true;
    textureIDsDirty = true;
    update(0, cameraOf(getWindow()));
}

int32_t Heightmap::loadTexture(const std::string& path) {
    // Paths are compared as plain strings, so two spellings of one file load two textures. The
    // index is what cells store as their id.
    for (size_t i = 0; i < textures.size(); ++i)
        if (textures[i] && textures[i]->filePath == path) return static_cast<int32_t>(i);
    auto texture = std::make_shared<Texture>(path);
    {
        texture->bind();
        ScopedUnbind unbind(&Texture::unbind);
        // The mipmap filter set below needs the full chain of levels; without it the texture is
        // incomplete and does not sample its image.
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    }
    textures.push_back(std::move(texture));
    return static_cast<int32_t>(textures.size() - 1);
}

// --- mesh ------------------------------------------------------------------------

void Heightmap::update(int32_t frameTime, Camera* camera) {
    if (textureIDsDirty) {
        rebuildIndexBuffers();
        textureIDsDirty = false;
    }
    if (verticesDirty) {
        rebuildVertexBuffer();
        verticesDirty = false;
    }
}

// Builds the new lists and buffers aside and swaps them in only when all of
// them exist, so a failure keeps the previous, consistent set.
void Heightmap::rebuildIndexBuffers() {
    HeightmapMesh::IndexLists lists = HeightmapMesh::buildIndexLists(textureIDs);
    std::unordered_map<int32_t, std::unique_ptr<IndexBufferObject>> buffers;
    buffers.reserve(lists.size());
    for (const auto& [id, list] : lists) {
        auto buffer = std::make_unique<IndexBufferObject>();
        buffer->bind();
        ScopedUnbind unbind(&IndexBufferObject::unbind);
        const auto bytes = static_cast<GLsizeiptr>(list.size() * sizeof(uint32_t));
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, bytes, nullptr, GL_STATIC_DRAW);
        glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, bytes, list.data());
        buffers.emplace(id, std::move(buffer));
    }
    // render looks up indexLists by the ids in indexBuffers, so both maps must have the same keys
    // and change together.
    indexBuffers.swap(buffers);
    indexLists.swap(lists);
}

// The buffer is filled in runs of cells that stay in the processor's cache
// from filling to upload: three sub-data uploads per run, each into its block.
void Heightmap::rebuildVertexBuffer() {
    checkGLContext();
    HeightmapMesh::computeNormals(heights, nbVertices, spareVertexNormals, spareCellNormals);
    const int64_t cells = int64_t(nbVertices.x - 1) * (nbVertices.y - 1);
    // The buffer holds three blocks one after the other: positions from byte 0, normals from pos,
    // colours from pos + nor.
    const auto pos = static_cast<GLsizeiptr>(cells * HeightmapMesh::positionFloatsPerCell * sizeof(float));
    const auto nor = static_cast<GLsizeiptr>(cells * HeightmapMesh::normalFloatsPerCell * sizeof(float));
    const auto col = static_cast<GLsizeiptr>(cells * HeightmapMesh::colorFloatsPerCell * sizeof(float));
    {
        vertexBuffer.bind();
        ScopedUnbind unbindBuffer(&VertexBufferObject::unbind);
        if (vertexBufferBytes != pos + nor + col) {
            // Marks the size as unknown until the allocation has returned, so a rebuild
            // interrupted here allocates again.
            vertexBufferBytes = -1;
            glBufferData(GL_ARRAY_BUFFER, pos + nor + col, nullptr, GL_DYNAMIC_DRAW);
            vertexBufferBytes = pos + nor + col;
        }
        HeightmapMesh::VertexData& run = vertexScratch;
        for (int64_t first = 0; first < cells; first += rebuildRunCells) {
            // The last run may have fewer cells left than rebuildRunCells: 5000 cells start runs
            // at 0, 2048 and 4096, with 904 for the last. The upload sizes are therefore taken
            // from run.
            HeightmapMesh::fillPositionsAndNormals(run, heights, nbVertices, spareVertexNormals, spareCellNormals,
                                                   smoothNormals, first, rebuildRunCells);
            // Takes its range of cells from run, so it must follow fillPositionsAndNormals.
            HeightmapMesh::fillColors(run, colors, nbVertices, smoothColors);
            const float* base = run.floats.data();
            const auto at = [&](int perCell) { return static_cast<GLintptr>(first * perCell * int64_t(sizeof(float))); };
            glBufferSubData(GL_ARRAY_BUFFER, at(HeightmapMesh::positionFloatsPerCell),
                            static_cast<GLsizeiptr>(run.positionsBytes()), base + run.positionsOffset());
            glBufferSubData(GL_ARRAY_BUFFER, pos + at(HeightmapMesh::normalFloatsPerCell),
                            static_cast<GLsizeiptr>(run.normalsBytes()), base + run.normalsOffset());
            glBufferSubData(GL_ARRAY_BUFFER, pos + nor + at(HeightmapMesh::colorFloatsPerCell),
                            static_cast<GLsizeiptr>(run.colorsBytes()), base + run.colorsOffset());
        }

        vertexArray.bind();
        ScopedUnbind unbindArray(&VertexArrayObject::unbind);
        // glVertexAttribPointer records the buffer bound to GL_ARRAY_BUFFER, so vertexBuffer must
        // still be bound. The offsets depend on the grid size and are set again after each fill.
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 0, reinterpret_cast<const void*>(pos));
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, 0, reinterpret_cast<const void*>(pos + nor));
        glEnableVertexAttribArray(0);
        glEnableVertexAttribArray(1);
        glEnableVertexAttribArray(2);
    }
    // The previous normals become the next rebuild's storage.
    vertexNormals.swap(spareVertexNormals);
    cellNormals.swap(spareCellNormals);
}

void Heightmap::render(Camera* camera) {
    // glUniform calls act on the program in use, so it is bound first. Unlike update, this needs a
    // camera that is not null.
    program.bind();
    ScopedUnbind unbind(&unbindVertexArrayAndProgram);
    const GLuint p = program.id;
    glUniformMatrix4fv(glGetUniformLocation(p, "MVP"), 1, GL_FALSE, glm::value_ptr(camera->viewProjection));
    glUniform3fv(glGetUniformLocation(p, "originOffset"), 1, glm::value_ptr(originOffset));
    glUniform1i(glGetUniformLocation(p, "useColor"), 0);
    glUniform1i(glGetUniformLocation(p, "noNormal"), noNormalInShader ? 1 : 0);

    // Holds the reset of the polygon mode until render returns, and only if wireframe changed it;
    // the mode is global and would otherwise turn later draws, such as the window's screen quad,
    // into lines.
    std::unique_ptr<ScopedUnbind> fill;
    if (wireframe) {
        glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
        fill = std::make_unique<ScopedUnbind>(&unbindPolygonMode);
    }
    ScopedUnbind unbindTexture(&Texture::unbind);
    vertexArray.bind();
    // The map has no fixed order, so each pass sets its own state, and the -1 pass switches
    // useColor back off after its draw.
    for (const auto& [id, buffer] : indexBuffers) {
        if (id == -1) {
            glUniform1i(glGetUniformLocation(p, "useColor"), 1);
        } else if (id >= 0 && static_cast<size_t>(id) < textures.size()) {
            glBindTexture(GL_TEXTURE_2D, textures[static_cast<size_t>(id)] ? textures[static_cast<size_t>(id)]->id : 0);
        } else {
            glBindTexture(GL_TEXTURE_2D, 0);
        }
        // The element buffer binding is part of the bound vertex array, so vertexArray comes
        // first; the null pointer below is then an offset of 0 into this buffer.
        buffer->bind();
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indexLists.at(id).size()), GL_UNSIGNED_INT, nullptr);
        if (id == -1) glUniform1i(glGetUniformLocation(p, "useColor"), 0);
        IndexBufferObject::unbind();
    }
}
