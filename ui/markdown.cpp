#include "ui/markdown.h"

#include <cstring>
#include <vector>

#define IMGUI_DEFINE_MATH_OPERATORS
#include <imgui_internal.h>

namespace markdown {

void defaultFormat(const SpanInfo& span, bool start) {
    if (span.kind != SpanKind::Link) return;
    if (start)
        ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyle().Colors[ImGuiCol_ButtonHovered]);
    else
        ImGui::PopStyleColor();
}

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Where the next piece of text goes: at the start of a visual line, after
// the last item of the current line (SameLine follows), or already placed on
// the current line.
enum class Cursor { LineStart, AfterItem, Placed };

// Renders the lines of one text.
class Renderer {
public:
    explicit Renderer(const Config& config) : config(config) {}

    void line(const char* s, const char* e) {
        cursor = Cursor::LineStart;
        const char* p = s;
        while (p < e && *p == ' ') ++p;
        const int spaces = static_cast<int>(p - s);
        if (p == e) {
            ImGui::NewLine();
            return;
        }
        int hashes = 0;
        while (p + hashes < e && p[hashes] == '#') ++hashes;
        if (hashes > 0 && p + hashes < e && p[hashes] == ' ') {
            span({SpanKind::Heading, hashes, false, &config}, p + hashes + 1, e);
            return;
        }
        if (spaces >= 2 && e - p >= 2 && p[0] == '*' && p[1] == ' ') {
            listItem(spaces / 2, p + 2, e);
            return;
        }
        inlines(s, e, SpanKind::Text);
    }

private:
    // The bullet takes the first level; wrapped lines align with the text
    // after it.
    void listItem(int level, const char* s, const char* e) {
        for (int i = 1; i < level; ++i) ImGui::Indent();
        ImGui::Bullet();
        ImGui::SameLine();
        ImGuiWindow* window = ImGui::GetCurrentWindow();
        const float textOffset =
            window->DC.CursorPos.x - (window->Pos.x + window->DC.Indent.x + window->DC.ColumnsOffset.x);
        ImGui::Indent(textOffset);
        cursor = Cursor::Placed;
        inlines(s, e, SpanKind::ListItem);
        if (cursor == Cursor::Placed) ImGui::NewLine();  // an item without text
        ImGui::Unindent(textOffset);
        for (int i = 1; i < level; ++i) ImGui::Unindent();
    }

    void inlines(const char* s, const char* e, SpanKind kind) {
        const char* plain = s;
        const char* p = s;
        auto flush = [&](const char* upTo) {
            if (upTo > plain) span({kind, 0, false, &config}, plain, upTo);
        };
        while (p < e) {
            const char c = *p;
            const bool image = c == '!' && p + 1 < e && p[1] == '[';
            if (c == '[' || image) {
                const char* open = image ? p + 1 : p;
                const char *text, *textEnd, *url, *urlEnd;
                if (parseLink(open, e, text, textEnd, url, urlEnd)) {
                    flush(p);
                    if (image)
                        imagePlaceholder(url, urlEnd);
                    else
                        span({SpanKind::Link, 0, false, &config}, text, textEnd);
                    p = plain = urlEnd + 1;
                    continue;
                }
            } else if ((c == '*' || c == '_') && (p == s || isBlank(p[-1]))) {
                int run = 1;
                while (p + run < e && p[run] == c) ++run;
                const char* inner = p + run;
                const char* close = run <= 2 && inner < e && !isBlank(*inner) ? findClose(inner, e, c, run) : nullptr;
                if (close) {
                    flush(p);
                    span({SpanKind::Emphasis, run, false, &config}, inner, close);
                    p = plain = close + run;
                } else {
                    p += run;
                }
                continue;
            }
            ++p;
        }
        flush(e);
    }

    // [text](url) with `open` at '['; the url ends at the ')' that matches
    // its '(' counting nested parentheses.
    static bool parseLink(const char* open, const char* e, const char*& text, const char*& textEnd, const char*& url,
                          const char*& urlEnd) {
        text = open + 1;
        textEnd = static_cast<const char*>(std::memchr(text, ']', e - text));
        if (!textEnd || textEnd + 1 >= e || textEnd[1] != '(') return false;
        url = textEnd + 2;
        int depth = 1;
        for (const char* p = url; p < e; ++p) {
            if (*p == '(') ++depth;
            if (*p == ')' && --depth == 0) {
                urlEnd = p;
                return true;
            }
        }
        return false;
    }

    // A run of exactly `run` markers after at least one character.
    static const char* findClose(const char* inner, const char* e, char marker, int run) {
        for (const char* p = inner + 1; p < e;) {
            if (*p != marker) {
                ++p;
                continue;
            }
            int n = 1;
            while (p + n < e && p[n] == marker) ++n;
            if (n == run) return p;
            p += n;
        }
        return nullptr;
    }

    void imagePlaceholder(const char* url, const char* urlEnd) {
        if (cursor == Cursor::AfterItem) ImGui::SameLine(0, 0);
        ImGui::Text("( Image %.*s not loaded )", static_cast<int>(urlEnd - url), url);
        cursor = Cursor::AfterItem;
    }

    // One span: the format callback around its word-wrapped pieces.
    void span(SpanInfo info, const char* s, const char* e) {
        config.format(info, true);
        const bool link = info.kind == SpanKind::Link;
        linkPieces.clear();
        const char* p = s;
        do {
            const char* pieceEnd = wrapEnd(p, e);
            if (pieceEnd == nullptr) {  // not even its first word fits on this line
                if (cursor == Cursor::Placed) ImGui::NewLine();
                cursor = Cursor::LineStart;
                continue;
            }
            if (cursor == Cursor::AfterItem) ImGui::SameLine(0, 0);
            ImGui::TextUnformatted(p, pieceEnd);
            if (link) {
                linkPieces.push_back({ImGui::GetItemRectMin(), ImGui::GetItemRectMax()});
                info.hovered |= ImGui::IsItemHovered();
            }
            cursor = Cursor::LineStart;
            p = pieceEnd;
            while (p < e && *p == ' ') ++p;  // a wrapped line starts at its next word
        } while (p < e);
        cursor = Cursor::AfterItem;
        if (link) {
            ImDrawList* draw = ImGui::GetWindowDrawList();
            const ImU32 color = ImGui::GetColorU32(info.hovered ? ImGuiCol_ButtonHovered : ImGuiCol_Button);
            for (const ImRect& r : linkPieces) draw->AddLine({r.Min.x, r.Max.y}, r.Max, color, 1.0f);
        }
        config.format(info, false);
    }

    // End of the piece of [p, e) that fits the rest of the current line;
    // null when the line already holds something and not even the first word
    // fits. Windows that size themselves to their content never wrap.
    const char* wrapEnd(const char* p, const char* e) const {
        ImGuiWindow* window = ImGui::GetCurrentWindow();
        if (p == e || (window->Flags & ImGuiWindowFlags_AlwaysAutoResize)) return e;
        const float x = cursor == Cursor::AfterItem ? window->DC.CursorPosPrevLine.x : window->DC.CursorPos.x;
        const float width = window->WorkRect.Max.x - x;
        ImFont* font = ImGui::GetFont();
        const float scale = ImGui::GetFontSize() / font->FontSize;
        if (cursor != Cursor::LineStart) {
            const char* wordEnd = p;
            while (wordEnd < e && !isBlank(*wordEnd)) ++wordEnd;
            if (font->CalcTextSizeA(ImGui::GetFontSize(), FLT_MAX, 0.0f, p, wordEnd).x > width) return nullptr;
        }
        const char* end = font->CalcWordWrapPositionA(scale, p, e, width > 1.0f ? width : 1.0f);
        if (end > p) return end;
        // not even one character fits: take one whole UTF-8 character
        unsigned int c = 0;
        const int bytes = ImTextCharFromUtf8(&c, p, e);
        return p + (bytes > 0 ? bytes : 1);
    }

    const Config& config;
    Cursor cursor = Cursor::LineStart;
    std::vector<ImRect> linkPieces;
};

}  // namespace

void render(const char* text, size_t length, const Config& config) {
    const char* end = static_cast<const char*>(std::memchr(text, '\0', length));
    if (!end) end = text + length;
    Renderer renderer(config);
    for (const char* line = text; line < end;) {
        const char* lineEnd = static_cast<const char*>(std::memchr(line, '\n', end - line));
        if (!lineEnd) lineEnd = end;
        renderer.line(line, lineEnd);
        line = lineEnd + 1;
    }
}

}  // namespace markdown
