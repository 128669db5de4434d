#pragma once

#include <functional>
#include <utility>
#include <vector>

class CKeltoView;
class CommandMap;
struct ColouringSettings;

// Nearly every command of the program is handled by the active source view. The layers add
// their handlers to each new view's command map through the sources the application hands to
// the document manager; a later source's handler for a command replaces an earlier one's.
class ViewCommandSources {
public:
    using Source = std::function<void(CKeltoView& view, CommandMap& map)>;

    void add(Source source) { m_sources.push_back(std::move(source)); }
    void registerAll(CKeltoView& view, CommandMap& map) const {
        for (const Source& source : m_sources)
            source(view, map);
    }

private:
    std::vector<Source> m_sources;
};

// The editor's own sources.
namespace ViewCommands {
// Keyword colouring and the editor's properties.
void registerEditorCommands(CKeltoView& view, CommandMap& map, ColouringSettings& colouring);
// Line numbers, visible blanks, line endings, bookmarks and zoom.
void registerConvenienceCommands(CKeltoView& view, CommandMap& map);
} // namespace ViewCommands
