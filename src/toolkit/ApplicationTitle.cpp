/*
 * Derives a title from a path by string work alone, without touching the file system.
 */
#include "ApplicationTitle.h"

std::string DefaultApplicationTitle(const std::string& programFileName)
{
    const std::size_t folderEnd = programFileName.find_last_of("\\/");
    std::string title = programFileName.substr(folderEnd == std::string::npos ? 0 : folderEnd + 1);
    title = title.substr(0, title.find('.'));
    // Only A to Z change; the bytes of other letters stay.
    for (std::size_t i = 1; i < title.size(); ++i)
        if (title[i] >= 'A' && title[i] <= 'Z') title[i] = static_cast<char>(title[i] - 'A' + 'a');
    return title;
}
