// The drawing half of UnitManager: the frame hook that prepares every unit's
// quad and uploads them all, and the render hook's two passes.

#include <glm/gtc/type_ptr.hpp>

#include "heightmap/heightmap.h"
#include "opengl/camera.h"
#include "opengl/texture.h"
#include "unit/unit_asset.h"
#include "unit/unit_drawing.h"
#include "unit/unit_manager.h"

namespace {

void unbindArrayAndProgram() {
    glBindVertexArray(0);
    glUseProgram(0);
}

// Depth writes must come back on: while the mask is off, clearing the depth buffer has no effect
// either.
void endBlendedPass() {
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

}  // namespace

// Uses the camera as it is now and reads lastValidYaw only as the fallback for a vertical view;
// storing a new yaw is left to update.
glm::mat4 UnitManager::getModelMatrix(const Camera& camera) const {
    const float yaw = UnitDrawing::cameraYaw(camera.currentDirection, camera.currentUpVector, renderData.lastValidYaw);
    return UnitDrawing::modelMatrix(yaw, UnitDrawing::cameraLean(camera.currentDirection));
}

// Without a camera the last yaw stays in force, so sprites and quads are still refreshed.
void UnitManager::update(int32_t, Camera* camera) {
    UnitRenderData& r = renderData;
    if (camera)
        r.lastValidYaw = UnitDrawing::cameraYaw(camera->currentDirection, camera->currentUpVector, r.lastValidYaw);
    const float yaw = r.lastValidYaw * UnitDrawing::degreesPerRadian;

    // No Python runs below: the list is walked in place.
    applyPendingChanges();
    const size_t n = elements.size();
    r.unitCount = static_cast<int64_t>(n);
    r.batchTextureArrays.clear();
    r.batchSizes.clear();
    // Sized for all units up front, because packQuad places each block by the total n.
    r.vertexData.resize(UnitDrawing::floatsPerUnit * n);
    const Heightmap* terrain = heightmap.get();
    const TextureArray* current = nullptr;
    for (size_t i = 0; i < n; ++i) {
        Unit& u = *elements[i];
        UnitSimulation::State& s = u.state();
        u.orientation = UnitDrawing::relativeOrientation(u.orientation, u.lastCameraYaw, yaw, s.direction);
        // Units without an animated asset skip this and keep their current sprite.
        if (const AnimatedUnitAsset* a = u.animatedAsset.get()) {
            const UnitDrawing::SpriteChoice c = UnitDrawing::chooseSprite(
                u.orientation, a->getFrameCount(0), a->getFrameCount(u.getCurrentTexture()), s.currentAnimFrame);
            u.currentAnimationOrientation = c.block;
            u.currentSprite = c.sprite;
            // Has to follow the new currentSprite and precede getQuad below, which supplies the
            // data copied to the buffer.
            u.updateSprite();
        }
        const glm::vec3 normal = terrain ? terrain->getCellNormal(glm::vec2(s.position)) : glm::vec3(0, 0, 1);
        // All four corners get the normal of the cell under the unit, so it does not vary across
        // the sprite.
        for (glm::vec3& q : u.quad.normals) q = normal;
        UnitDrawing::packQuad(r.vertexData.data(), n, i, u.getQuad());

        // Batches: runs of consecutive units sharing one texture array.
        const std::shared_ptr<TextureArray>& array = u.asset->getTextureArray();
        // The empty test matters when the first unit's array is null: it equals the initial
        // current, and no batch would exist to count into. Arrays A, A, B, A give sizes 2, 1, 1;
        // list order is kept, so A appears twice.
        if (r.batchSizes.empty() || array.get() != current) {
            r.batchTextureArrays.push_back(array);
            r.batchSizes.push_back(0);
            current = array.get();
        }
        ++r.batchSizes.back();
    }
    // With no units the buffers keep their old contents, which is harmless as drawBatches returns
    // on an empty batch list.
    if (n > 0) upload();
}

void UnitManager::upload() {
    UnitRenderData& r = renderData;
    const size_t n = static_cast<size_t>(r.unitCount);
    // The element-array binding belongs to the vertex array, so the index
    // buffer is bound (and filled) while it is bound; it is unbound first.
    ScopedUnbind unbindIndices(&IndexBufferObject::unbind);
    ScopedUnbind unbindVertices(&VertexBufferObject::unbind);
    ScopedUnbind unbindArray(&VertexArrayObject::unbind);
    r.vertexArray.bind();
    r.vertexBuffer.bind();
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(r.vertexData.size() * sizeof(float)), r.vertexData.data(),
                 GL_DYNAMIC_DRAW);
    r.indexBuffer.bind();
    // The indices depend on the count alone.
    if (r.indexedUnits != r.unitCount) {
        UnitDrawing::quadIndices(r.indices, n);
        // No unit count equals -1, so a refill that does not reach the line below is repeated by
        // the next upload.
        r.indexedUnits = -1;
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(r.indices.size() * sizeof(uint32_t)),
                     r.indices.data(), GL_STATIC_DRAW);
        r.indexedUnits = r.unitCount;
    }
    for (int b = 0; b < 5; ++b) {
        glVertexAttribPointer(static_cast<GLuint>(b), UnitDrawing::blockComponents(b), GL_FLOAT, GL_FALSE, 0,
                              reinterpret_cast<const void*>(UnitDrawing::blockOffset(b, n)));
        glEnableVertexAttribArray(static_cast<GLuint>(b));
    }
}

void UnitManager::render(Camera* camera) {
    if (!camera) return;
    const GLuint p = renderData.program.id;
    const glm::mat4 model = getModelMatrix(*camera);
    renderData.program.bind();
    // Destroyed after endBlend, which is declared later, so blending and depth state are restored
    // first. It also releases the vertex array that drawBatches leaves bound.
    ScopedUnbind unbind(&unbindArrayAndProgram);
    glUniformMatrix4fv(glGetUniformLocation(p, "VP"), 1, GL_FALSE, glm::value_ptr(camera->viewProjection));
    glUniformMatrix4fv(glGetUniformLocation(p, "MODEL"), 1, GL_FALSE, glm::value_ptr(model));
    glUniform3fv(glGetUniformLocation(p, "camPos"), 1, glm::value_ptr(camera->currentPosition));
    const GLint opaque = glGetUniformLocation(p, "onlyOpaqueParts");
    glUniform1i(opaque, 1);
    drawBatches();

    // Translucent texels blend over what the opaque pass drew and hide
    // nothing behind them.
    glUniform1i(opaque, 0);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    ScopedUnbind endBlend(&endBlendedPass);
    drawBatches();
}

// Expects the program and its uniforms to be set by the caller; it binds the vertex array, which
// brings the index buffer with it.
void UnitManager::drawBatches() {
    const UnitRenderData& r = renderData;
    if (r.batchSizes.empty()) return;
    ScopedUnbind unbindTexture(&TextureArray::unbind);
    r.vertexArray.bind();
    int64_t first = 0;
    for (size_t b = 0; b < r.batchSizes.size(); ++b) {
        const TextureArray* array = r.batchTextureArrays[b].get();
        const int64_t count = r.batchSizes[b];
        // An array of an ended context has no name to draw with.
        if (array && array->inCurrentContext()) {
            array->bind();
            // The last argument is a byte offset into the index buffer: after a first batch of 2
            // units, the second starts at 6 * 4 * 2 = 48.
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(UnitDrawing::indicesPerUnit * count), GL_UNSIGNED_INT,
                           reinterpret_cast<const void*>(UnitDrawing::indicesPerUnit * sizeof(uint32_t) * first));
        }
        // Advances for skipped batches too, otherwise later batches would draw the wrong units'
        // quads.
        first += count;
    }
}
