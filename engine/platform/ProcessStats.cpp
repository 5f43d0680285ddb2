/*
 * Reads the process's resident page count from Linux's procfs and scales it by the page size to
 * give bytes.
 */
#include "engine/platform/ProcessStats.h"

#include <fstream>

#include <unistd.h>

namespace engine
{

std::size_t ProcessStats::ResidentBytes()
{
    // statm: total pages, then resident pages.
    std::ifstream statm("/proc/self/statm");
    std::size_t totalPages = 0;
    std::size_t residentPages = 0;
    // Extraction fails on a missing or malformed file alike.
    if (!(statm >> totalPages >> residentPages))
    {
        return 0;
    }
    const long pageSize = sysconf(_SC_PAGESIZE);
    // For example, 1000 pages of 4096 bytes give 4096000.
    return residentPages * static_cast<std::size_t>(pageSize > 0 ? pageSize : 4096);
}

} // namespace engine
