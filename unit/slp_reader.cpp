#include "unit/slp_reader.h"

#include <stdexcept>

namespace slp {

Reader::Reader(const uint8_t* data, size_t size, std::string name) : data(data), size(size), name(std::move(name)) {}

void Reader::fail(const std::string& reason) const {
    throw std::runtime_error("Error loading SLP file " + name + ": " + reason);
}

void Reader::decode(uint8_t*, int, const std::vector<std::shared_ptr<SDL_Palette>>&) const {}
void Reader::decodeRow(size_t, int64_t, int, const SDL_Palette&, uint8_t*) const {}
int Reader::paletteIndex(uint32_t) { return -2; }

}  // namespace slp
