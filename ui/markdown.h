#pragma once
// A small markdown renderer on Dear ImGui, free of OpenGL and Python. Per line:
// "# " to "### " (and deeper) headings, "  * " list items (two spaces per
// level), and inline *italic* / _italic_, **bold** / __bold__, [links](url)
// and ![images](url). Text is word-wrapped to the window's content width and
// never used as a format string.
//
// Every span of text (a heading, a run of plain or list text, an emphasis, a
// link) is bracketed by two calls of the configuration's format callback, one
// before its first piece and one after its last, so the callback can push and
// pop fonts or colours. Links do nothing when clicked; images are not loaded
// and show as "( Image <url> not loaded )".

#include <cstddef>

#include <imgui.h>

namespace markdown {

enum class SpanKind { Text, Heading, ListItem, Link, Emphasis };

struct Config;

struct SpanInfo {
    SpanKind kind = SpanKind::Text;
    int level = 0;         // heading: number of '#'; emphasis: 1 single, 2 double markers
    bool hovered = false;  // link end call only: any piece of the link is hovered
    const Config* config = nullptr;
};

using FormatCallback = void (*)(const SpanInfo& span, bool start);

// Colours links; every other kind is left as it is.
void defaultFormat(const SpanInfo& span, bool start);

struct HeadingFormat {
    ImFont* font = nullptr;  // null: the current default font
    bool separator = true;
};

struct Config {
    static constexpr int headingLevels = 3;
    HeadingFormat headings[headingLevels];
    FormatCallback format = defaultFormat;
};

// Renders text[0, length) into the current window at the cursor. Stops at an
// embedded NUL. Needs an open frame and a current window.
void render(const char* text, size_t length, const Config& config);

}  // namespace markdown
