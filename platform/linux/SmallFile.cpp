/*
 * Reads a whole regular file of at most a given size into memory and says how it went; the size is
 * checked once from fstat before reading and again as bytes arrive, so a file that grows still
 * stays within the cap.
 */
#include "platform/linux/SmallFile.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vesperon {

SmallFile ReadSmallFile(const std::string& path, std::size_t maxBytes) {
    // Non-blocking open: a FIFO or device put in the file's place must not hang the program.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    // Only a file that does not exist is Missing; any other open error, such as a denied
    // permission, is Failed.
    if (fd < 0) return {errno == ENOENT ? ReadOutcome::Missing : ReadOutcome::Failed, {}};
    SmallFile result;
    struct stat info {};
    // Result still holds its default Failed outcome here, so anything but a regular file reports
    // Failed.
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return result;
    }
    if (static_cast<std::size_t>(info.st_size) > maxBytes) {
        close(fd);
        return {ReadOutcome::TooLarge, {}};
    }
    // Outcome is set before the loop so a read error or growth can replace it.
    result.outcome = ReadOutcome::Ok;
    char buffer[8192];
    while (true) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            result = {ReadOutcome::Failed, {}};
            break;
        }
        if (got == 0) break;
        result.text.append(buffer, static_cast<std::size_t>(got));
        if (result.text.size() > maxBytes) {  // grew while we read
            result = {ReadOutcome::TooLarge, {}};
            break;
        }
    }
    close(fd);
    return result;
}

}  // namespace vesperon
