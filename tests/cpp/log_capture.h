/*
 * Diverts SDL's log output into a list for the lifetime of one object, then puts the previous
 * output function back.
 */
#pragma once
// Collects SDL log lines while alive.

#include <string>
#include <utility>
#include <vector>

#include <SDL.h>

class LogCapture {
public:
    LogCapture() {
        SDL_LogGetOutputFunction(&oldFn, &oldData);
        // SDL keeps this address, so the object must not be copied or moved. Nested captures must
        // end in reverse order.
        SDL_LogSetOutputFunction(&LogCapture::collect, this);
    }
    ~LogCapture() { SDL_LogSetOutputFunction(oldFn, oldData); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Lines with this exact message.
    size_t count(const std::string& message) const {
        size_t n = 0;
        for (const auto& line : lines) n += line.second == message;
        return n;
    }

    // Category and message, in order of arrival.
    std::vector<std::pair<int, std::string>> lines;

private:
    static void collect(void* self, int category, SDL_LogPriority, const char* message) {
        static_cast<LogCapture*>(self)->lines.emplace_back(category, message);
    }
    SDL_LogOutputFunction oldFn = nullptr;
    void* oldData = nullptr;
};
