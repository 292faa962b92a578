// Response files: decoding and splitting into words (see ResponseFile.h). The bytes come
// from platform/Files.h.
#include "cli/CommandLine/ResponseFile.h"

#include "lib/Text.h"
#include "platform/Files.h"

namespace Quillet::Cli::CommandLine {
namespace {

// Turns the bytes of a response file into text and, as a separate step, text into words.
// ReadResponseFile fetches the bytes and passes them to DecodeText, which picks a decoder from the
// leading bytes. ResponseFileWords works on already decoded text, cuts it into lines and hands the
// kept ones to AppendLineWords. A decoder reports bad input as an empty optional, which
// ReadResponseFile turns into a Failed status with this message. The functions share no state.
constexpr wchar_t kEncodingError[] = L"The file is neither UTF-8 nor UTF-16 with a byte-order mark.";

// Strict UTF-8: no overlong forms, no encoded surrogates, nothing above U+10FFFF.
std::optional<std::wstring> DecodeUtf8(std::string_view bytes) {
    std::wstring text;
    // A byte yields at most one code unit (four bytes give two), so the byte count is enough room.
    text.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        if (lead < 0x80) {
            text += static_cast<wchar_t>(lead);
            ++i;
            continue;
        }
        std::size_t length = 0;
        char32_t c = 0;
        char32_t minimum = 0;
        // C0 and C1 could only begin overlong forms, so they fall through to the refusal below, as
        // do stray continuation bytes (80 to BF) and leads above F4.
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            c = lead & 0x1Fu;
            minimum = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            c = lead & 0x0Fu;
            minimum = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            c = lead & 0x07u;
            minimum = 0x10000;
        } else {
            return std::nullopt;
        }
        // A sequence cut off by the end of the input is refused here, which also keeps bytes[i +
        // k] in range.
        if (bytes.size() - i < length) return std::nullopt;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            if ((next & 0xC0u) != 0x80u) return std::nullopt;
            c = (c << 6) | (next & 0x3Fu);
        }
        // The lead byte alone does not rule out every bad form: E0 80 80 decodes to 0, below its
        // minimum of 0x800, and F4 90 80 80 to 0x110000.
        if (c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
        // Split into a surrogate pair: U+1F600 leaves 0xF600, whose upper bits 0x3D give D83D and
        // whose lower ten bits 0x200 give DE00.
        if (c >= 0x10000) {
            c -= 0x10000;
            text += static_cast<wchar_t>(0xD800 + (c >> 10));
            text += static_cast<wchar_t>(0xDC00 + (c & 0x3FF));
        } else {
            text += static_cast<wchar_t>(c);
        }
        i += length;
    }
    return text;
}

// Code units are copied as they stand, so surrogate pairs need no joining. The bytes 41 00 give
// 0x0041 in little-endian order; an odd byte count gives no text.
std::optional<std::wstring> DecodeUtf16(std::string_view bytes, bool bigEndian) {
    if (bytes.size() % 2 != 0) return std::nullopt;
    std::wstring text;
    text.reserve(bytes.size() / 2);
    for (std::size_t i = 0; i < bytes.size(); i += 2) {
        const auto first = static_cast<unsigned char>(bytes[i]);
        const auto second = static_cast<unsigned char>(bytes[i + 1]);
        text += static_cast<wchar_t>(bigEndian ? (first << 8) | second : (second << 8) | first);
    }
    return text;
}

// Quotes switch grouping on and off inside a word, so a"b c"d is the single word "ab cd". A quote
// also sets inWord, which lets "" produce an empty word. An unclosed quote lasts to the end of the
// line.
void AppendLineWords(std::wstring_view line, std::vector<std::wstring>& words) {
    std::wstring word;
    bool inWord = false;
    bool quoted = false;
    for (wchar_t c : line) {
        if (c == L'"') {
            quoted = !quoted;
            inWord = true;
        } else if (!quoted && Lib::IsWhiteSpace(c)) {
            if (inWord) words.push_back(std::move(word));
            // The moved-from string has an unspecified value, so it is emptied before the next
            // word.
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord) words.push_back(std::move(word));
}

} // namespace

std::optional<std::wstring> DecodeText(std::string_view bytes) {
    std::optional<std::wstring> text;
    if (bytes.starts_with("\xEF\xBB\xBF")) text = DecodeUtf8(bytes.substr(3));
    else if (bytes.starts_with("\xFF\xFE")) text = DecodeUtf16(bytes.substr(2), false);
    else if (bytes.starts_with("\xFE\xFF")) text = DecodeUtf16(bytes.substr(2), true);
    else text = DecodeUtf8(bytes);
    // ASCII text in UTF-16 is also valid UTF-8 with a zero byte beside each letter, so the decoder
    // alone would accept it.
    if (text && text->find(L'\0') != std::wstring::npos) return std::nullopt;
    return text;
}

std::vector<std::wstring> ResponseFileWords(std::wstring_view text) {
    std::vector<std::wstring> words;
    std::size_t start = 0;
    while (start < text.size()) {
        // A line ends at CR LF, LF or CR.
        std::size_t end = text.find_first_of(L"\r\n", start);
        if (end == std::wstring_view::npos) end = text.size();
        std::wstring_view line = Lib::Trim(text.substr(start, end - start));
        // Trimming comes first, so an indented '#' still marks a comment line. Further along it is
        // ordinary text: "a #b" gives the words "a" and "#b".
        if (!line.empty() && line.front() != L'#') AppendLineWords(line, words);
        start = end + 1;
        // For "a\r\nb", end is 1 and start moves to 2, then to 3, so the LF does not count as
        // another line.
        if (end + 1 < text.size() && text[end] == L'\r' && text[end + 1] == L'\n') ++start;
    }
    return words;
}

ResponseFileContent ReadResponseFile(const std::wstring& path) {
    ResponseFileContent content;
    Platform::FileBytes file = Platform::ReadFileBytes(path);
    switch (file.status) {
    case Platform::FileBytes::Status::NotFound:
        content.status = ResponseFileContent::Status::NotFound;
        return content;
    case Platform::FileBytes::Status::Failed:
        content.status = ResponseFileContent::Status::Failed;
        content.error = Platform::SystemMessage(file.error);
        return content;
    case Platform::FileBytes::Status::Read:
        break;
    }
    std::optional<std::wstring> text = DecodeText(file.bytes);
    if (!text) {
        content.status = ResponseFileContent::Status::Failed;
        content.error = kEncodingError;
        return content;
    }
    // The status keeps its initial value, Read.
    content.text = std::move(*text);
    return content;
}

} // namespace Quillet::Cli::CommandLine
