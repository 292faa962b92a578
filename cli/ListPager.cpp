// The list pager: page size from the window height, the page clamped after a resize, the
// header formatted into a local buffer, so turning a page allocates nothing.
#include "cli/ListPager.h"

#include "cli/ConsoleFrame.h"
#include "cli/FixedLine.h"
#include "platform/Console.h"

#include <algorithm>
#include <cstdint>

namespace Quillet::Cli {

namespace Keys = Platform::Keys;

int RunListPager(Platform::Console& console, std::span<const std::wstring> entries) {
    // The list action checks this before it calls; checked again because a frame on a
    // redirected stream could neither hide the cursor nor wait for keys.
    if (console.IsInputRedirected() || console.IsOutputRedirected()) {
        console.Write(L"Interactive mode needs a console.\r\n");
        return 1;
    }

    const std::int64_t count = static_cast<std::int64_t>(entries.size());
    ConsoleFrame frame(console);
    std::int64_t page = 0;
    wchar_t header[64];
    for (;;) {
        frame.Begin();
        const std::int64_t pageSize = std::max<std::int64_t>(frame.Height() - 5, 1);
        const std::int64_t pageCount = std::max<std::int64_t>((count + pageSize - 1) / pageSize, 1);
        const std::int64_t lastPage = pageCount - 1;
        page = std::min(page, lastPage); // a taller window leaves fewer pages

        FixedLine title(header);
        title.Append(L"PATH (Page ").AppendNumber(page + 1).Append(L'/').AppendNumber(pageCount).Append(L"):");
        frame.WriteLine(title.View());
        frame.WriteLine({});
        for (std::int64_t i = 0; i < pageSize; ++i) {
            const std::int64_t index = page * pageSize + i;
            // The last page is filled with empty lines so that the footer keeps its row.
            frame.WriteLine(index < count ? std::wstring_view(entries[static_cast<std::size_t>(index)])
                                          : std::wstring_view());
        }
        frame.WriteLine({});
        frame.WriteLine(L"[Up/Down] Page  [Home/End] First/Last  [Q] Quit");
        frame.Render();

        const std::optional<Platform::KeyPress> key = frame.ReadKey();
        if (!key) continue;
        switch (key->key) {
        case Keys::Up:
        case Keys::PageUp:
            if (page > 0) --page;
            break;
        case Keys::Down:
        case Keys::PageDown:
            if (page < lastPage) ++page;
            break;
        case Keys::Home:
            page = 0;
            break;
        case Keys::End:
            page = lastPage;
            break;
        case Keys::Escape:
        case Keys::Letter('Q'):
            // The last page stays on screen; the cursor goes to the row below the footer.
            console.Write(L"\r\n");
            frame.Dispose();
            return 0;
        default:
            break;
        }
    }
}

} // namespace Quillet::Cli
