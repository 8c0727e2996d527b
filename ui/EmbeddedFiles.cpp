#include "ui/EmbeddedFiles.h"

#include <cerrno>
#include <cstdlib>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include <QFile>

namespace vesperon::ui {
namespace {

// What the program carries and the name each gets in the private folder; the extension is the
// one the file has always been written with.
struct Carried {
    const char* resource;
    const char* fileName;
    std::string EmbeddedFileNames::*name;
};
const Carried kCarried[] = {
    {":/sounds/open.wav", "open.wav", &EmbeddedFileNames::openCue},
    {":/sounds/taskstart.wav", "taskstart.WAV", &EmbeddedFileNames::taskStartCue},
    {":/sounds/click.wav", "click.wav", &EmbeddedFileNames::clickCue},
    {":/text/ReadMe.txt", "ReadMe.TXT", &EmbeddedFileNames::readMe},
};

std::string TemporaryRoot() {
    const char* dir = std::getenv("TMPDIR");
    return dir && *dir ? dir : "/tmp";
}

bool WriteAll(int fd, const QByteArray& bytes) {
    const char* at = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, at, static_cast<size_t>(left));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        at += n;
        left -= n;
    }
    return true;
}

// Writes the bytes to a new file (never an existing one, never through a link); on any failure
// nothing is left behind.
bool WriteNewFile(const std::string& path, const QByteArray& bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    const bool written = WriteAll(fd, bytes);
    const bool closed = ::close(fd) == 0;
    if (written && closed) return true;
    ::unlink(path.c_str());
    return false;
}

}  // namespace

EmbeddedFiles::EmbeddedFiles() {
    // mkdtemp makes the folder with mode 0700 under a name nobody can guess beforehand.
    std::string pattern = TemporaryRoot() + "/vesperon-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!::mkdtemp(buffer.data())) return;
    folder_ = buffer.data();

    for (const Carried& item : kCarried) {
        QFile resource(QLatin1String(item.resource));
        if (!resource.open(QIODevice::ReadOnly)) continue;  // the read-me may not be carried at all
        const QByteArray bytes = resource.readAll();
        const std::string path = folder_ + "/" + item.fileName;
        if (WriteNewFile(path, bytes)) names_.*item.name = path;
    }
}

EmbeddedFiles::~EmbeddedFiles() {
    if (folder_.empty()) return;
    for (const Carried& item : kCarried) {
        const std::string& path = names_.*item.name;
        if (!path.empty()) ::unlink(path.c_str());
    }
    ::rmdir(folder_.c_str());
}

}  // namespace vesperon::ui
