/*
 * Finds the size an SVG declares by reading its <svg> start tag only, without parsing the
 * document. Load takes the first kMaxHeaderBytes of the file and passes them to Read, which skips
 * to the first element, collects three attributes and turns them into pixels, filling in a side
 * that was left out from the viewBox. The attributes are views into the text, so that text must
 * stay alive until Read returns its two numbers. Input that gives no usable size ends in a
 * DataError naming the file and the field.
 */
#include "platform/render/SvgHeader.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <optional>
#include <string>

#include "platform/data/JsonReader.h"

namespace platform {
namespace {

constexpr size_t kNone = std::string_view::npos;

// Lengths in the absolute units of SVG, at the 96 pixels per inch CSS fixes.
struct Unit {
    std::string_view name;
    float pixels;
};
// The empty name stands for a bare number, taken as pixels. Relative units such as em are not
// listed, so LengthOf refuses them.
constexpr Unit kUnits[] = {{"", 1.0f},    {"px", 1.0f},          {"pt", 96.0f / 72.0f},
                           {"pc", 16.0f}, {"mm", 96.0f / 25.4f}, {"cm", 96.0f / 2.54f},
                           {"in", 96.0f}};

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

void SkipSpaces(std::string_view& text) {
    while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
}

std::string_view Trimmed(std::string_view text) {
    SkipSpaces(text);
    while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
    return text;
}

// A finite number at the start of `text`, moved past; none when there is none.
std::optional<float> TakeNumber(std::string_view& text) {
    // from_chars does not accept a leading plus sign, so it is dropped first.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    float value = 0.0f;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars also reads "inf" and "nan", which must not pass as sizes.
    if (ec != std::errc() || !std::isfinite(value)) return std::nullopt;
    text.remove_prefix(static_cast<size_t>(end - text.data()));
    return value;
}

// Where the first element starts, past the XML declaration, comments and a doctype with its
// internal subset; kNone when the text holds no element.
size_t FirstElement(std::string_view text) {
    // Each branch leaves `at` just past the construct it skipped, and the loop looks for the next
    // '<' from there.
    for (size_t at = text.find('<'); at != kNone; at = text.find('<', at)) {
        const std::string_view rest = text.substr(at);
        if (rest.starts_with("<!--")) {
            // Searching starts after the opening four characters, so that the dashes of "<!-->"
            // are not taken for the comment's end as well.
            at = text.find("-->", at + 4);
            if (at == kNone) return kNone;
            at += 3;
        } else if (rest.starts_with("<?")) {
            at = text.find("?>", at + 2);
            if (at == kNone) return kNone;
            at += 2;
        } else if (rest.starts_with("<!")) {
            const size_t subset = text.find_first_of("[>", at);
            // Declarations in the internal subset hold '>' of their own, as in [<!ENTITY a "b">],
            // so the doctype's end is looked for only after the ']'.
            if (subset != kNone && text[subset] == '[') at = text.find(']', subset);
            at = at == kNone ? kNone : text.find('>', at);
            if (at == kNone) return kNone;
            at += 1;
        } else {
            return at;
        }
    }
    return kNone;
}

// The attributes of the <svg> start tag that we read.
struct SvgAttributes {
    std::optional<std::string_view> width;
    std::optional<std::string_view> height;
    std::optional<std::string_view> viewBox;
};

// Reads the attributes of the start tag whose name `text` has just been moved past.
SvgAttributes ReadAttributes(std::string_view file, std::string_view text) {
    SvgAttributes read;
    while (true) {
        SkipSpaces(text);
        if (text.empty()) break;
        if (text.front() == '>' || text.starts_with("/>")) return read;
        // Stopping at '>' as well keeps a valueless attribute at the end of the tag from
        // swallowing what follows it.
        const size_t nameEnd = text.find_first_of("= \t\r\n>");
        const std::string_view name = text.substr(0, nameEnd);
        text.remove_prefix(nameEnd == kNone ? text.size() : nameEnd);
        SkipSpaces(text);
        if (name.empty() || text.empty() || text.front() != '=') {
            throw DataError(file, "(svg)", "attribute \"" + std::string(name.substr(0, 40)) + "\" has no value");
        }
        text.remove_prefix(1);
        SkipSpaces(text);
        // The value ends at the same kind of quote that opened it, so the other kind, or a '>',
        // may stand inside. A value cut off by the header limit has no closing quote and fails
        // here.
        const size_t close =
            text.empty() || (text.front() != '"' && text.front() != '\'') ? kNone : text.find(text.front(), 1);
        if (close == kNone)
            throw DataError(file, "(svg)", "attribute \"" + std::string(name.substr(0, 40)) + "\" has no quoted value");
        const std::string_view value = text.substr(1, close - 1);
        text.remove_prefix(close + 1);
        // The first of repeated attributes counts.
        if (name == "width" && !read.width) read.width = value;
        if (name == "height" && !read.height) read.height = value;
        if (name == "viewBox" && !read.viewBox) read.viewBox = value;
    }
    throw DataError(file, "(svg)",
                    "the <svg> start tag does not end within the first " +
                        std::to_string(SvgHeader::kMaxHeaderBytes / 1024) + " KiB");
}

// A width or height in pixels; none for a percentage, which leaves the size to the viewBox.
std::optional<float> LengthOf(std::string_view file, std::string_view field, std::string_view value) {
    std::string_view rest = Trimmed(value);
    // Leaves the unit in `rest`: "12pt" gives 12 and "pt", so 12 * 96 / 72 = 16 pixels. The unit
    // must follow directly and in lower case; "12 px" is refused.
    const std::optional<float> number = TakeNumber(rest);
    if (number && rest == "%") return std::nullopt;
    for (const Unit& unit : kUnits) {
        if (number && rest == unit.name) return *number * unit.pixels;
    }
    throw DataError(file, field, "\"" + std::string(value.substr(0, 40)) + "\" is not a length");
}

// The width and height of a viewBox "min-x min-y width height".
std::pair<float, float> ViewBoxSize(std::string_view file, std::string_view value) {
    std::string_view rest = value;
    float numbers[4] = {};
    for (float& number : numbers) {
        SkipSpaces(rest);
        if (!rest.empty() && rest.front() == ',') rest.remove_prefix(1);
        SkipSpaces(rest);
        const std::optional<float> read = TakeNumber(rest);
        // Numbers not reached stay 0, so a short list such as "0 0 24" fails the check below on
        // its height, while a fifth number fails it as leftover text.
        if (!read) break;
        number = *read;
    }
    if (!Trimmed(rest).empty() || !(numbers[2] > 0.0f) || !(numbers[3] > 0.0f)) {
        throw DataError(file, "viewBox", "expected four numbers, the last two more than 0");
    }
    return {numbers[2], numbers[3]};
}

// Drops the padding of to_string for messages: "12.500000" becomes "12.5" and "100.000000" becomes
// "100". The zeros before the point are kept because stripping stops at the point.
std::string Pixels(float value) {
    std::string text = std::to_string(value);
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
    return text;
}

void CheckSide(std::string_view file, std::string_view field, float pixels) {
    // Negated so that NaN is refused along with 0 and negative sides.
    if (!(pixels > 0.0f)) throw DataError(file, field, "must be more than 0");
    if (pixels > SvgHeader::kMaxSide) {
        throw DataError(
            file, field,
            Pixels(pixels) + " px, more than the " + Pixels(SvgHeader::kMaxSide) + " a picture may declare");
    }
}

}  // namespace

SvgHeader SvgHeader::Read(std::string_view file, std::string_view text) {
    text = text.substr(0, kMaxHeaderBytes);
    const size_t start = FirstElement(text);
    // Without the kNone case, start + 1 would wrap to 0 and the whole text would be taken for a
    // tag.
    std::string_view tag = start == kNone ? std::string_view{} : text.substr(start + 1);
    // The character after the name is checked too, so that a longer name such as "svgx" does not
    // pass.
    if (!tag.starts_with("svg") || (tag.size() > 3 && !IsSpace(tag[3]) && tag[3] != '>' && tag[3] != '/')) {
        throw DataError(file, "(file)", "not an SVG picture: no <svg> element at its start");
    }
    tag.remove_prefix(3);
    const SvgAttributes attributes = ReadAttributes(file, tag);
    const std::optional<float> declaredWidth =
        attributes.width ? LengthOf(file, "width", *attributes.width) : std::nullopt;
    const std::optional<float> declaredHeight =
        attributes.height ? LengthOf(file, "height", *attributes.height) : std::nullopt;
    float width = declaredWidth.value_or(0.0f);
    float height = declaredHeight.value_or(0.0f);
    std::string_view widthField = "width";
    std::string_view heightField = "height";
    // A percentage counts as left out here, since LengthOf gives none for it. The viewBox is not
    // looked at when both sides are declared.
    if (!declaredWidth || !declaredHeight) {
        if (!attributes.viewBox)
            throw DataError(file, "(svg)", "declares no size: give it width and height or a viewBox");
        const auto [boxWidth, boxHeight] = ViewBoxSize(file, *attributes.viewBox);
        // A side left out follows the other in the viewBox's proportions.
        if (!declaredWidth) {
            // With height 50 and a viewBox of 200 by 100, the width is 50 * 200 / 100 = 100. With
            // neither side declared, the viewBox width is taken as it is.
            width = declaredHeight ? height * boxWidth / boxHeight : boxWidth;
            // An error about a derived side then names the attribute it came from.
            widthField = "viewBox";
        }
        if (!declaredHeight) {
            // Relies on the width being settled above, whether declared or taken from the viewBox.
            height = width * boxHeight / boxWidth;
            heightField = "viewBox";
        }
    }
    CheckSide(file, widthField, width);
    CheckSide(file, heightField, height);
    // Both sides are known to be above 0 by now; a ratio of exactly kMaxSideRatio still passes.
    if (width > height * kMaxSideRatio || height > width * kMaxSideRatio) {
        throw DataError(file, "(svg)",
                        Pixels(width) + " x " + Pixels(height) + " px: one side more than " + Pixels(kMaxSideRatio) +
                            " times the other");
    }
    return {width, height};
}

SvgHeader SvgHeader::Load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw DataError(file.string(), "(file)", "cannot be read");
    std::string text(kMaxHeaderBytes, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A file shorter than the buffer ends the read early, so the text is cut to the bytes that
    // came. An empty file gives empty text, which Read refuses as having no <svg> element.
    text.resize(static_cast<size_t>(in.gcount()));
    return Read(file.string(), text);
}

}  // namespace platform
