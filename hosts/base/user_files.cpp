/*
 * Finds paths for the user's files and replaces files by writing a temporary one and renaming it
 * over the target. Reasons for a failure come mostly from errno, so it is saved or cleared
 * wherever another call could blur it. Writing makes no missing folders: userMakeFolderFor has to
 * come first where the folder may not exist.
 */
#include "hosts/base/user_files.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace {

// A base folder from `variable`, or from HOME and `fallback`; a relative path counts as unset.
std::string baseFolder(const char* variable, const char* fallback) {
    const char* base = getenv(variable);
    if (base && base[0] == '/') return base;
    const char* home = getenv("HOME");
    if (home && home[0] == '/') return std::string(home) + "/" + fallback;
    return "";
}

// Opens a new file beside path, with `mode` less the umask, as open would make it.
FILE* openTemporary(const std::string& path, mode_t mode, std::string& temporary) {
    size_t slash = path.rfind('/');
    size_t nameAt = slash == std::string::npos ? 0 : slash + 1;
    // For /x/notes.b the template is /x/.notes.b.XXXXXX. Staying in the same folder lets the
    // rename replace the target in one step, which it could not do across file systems. mkostemp
    // fills in the X's in place, so temporary then holds the real name.
    temporary = path.substr(0, nameAt) + "." + path.substr(nameAt) + ".XXXXXX";
    int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) return nullptr;
    // The umask can only be read by setting it, so it is put back at once. mkostemp makes the file
    // 0600, hence the fchmod: mode 0666 with umask 022 gives 0644.
    mode_t mask = umask(0);
    umask(mask);
    FILE* file = fchmod(fd, mode & ~mask) == 0 ? fdopen(fd, "wb") : nullptr;
    if (!file) {
        // close and unlink may change errno, from which the caller makes the reason.
        int error = errno;
        close(fd);
        unlink(temporary.c_str());
        errno = error;
    }
    return file;
}

} // namespace

std::string userStatePath(const char* name) {
    std::string base = baseFolder("XDG_STATE_HOME", ".local/state");
    return base.empty() ? base : base + "/pocketbf/" + name;
}

void userSyncFolderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    std::string folder = slash == std::string::npos ? "."
                         : slash == 0               ? "/"
                                                    : path.substr(0, slash);
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd); // a folder's sync that fails loses nothing the file's own sync has not kept
    close(fd);
}

bool userMakeFolderFor(const std::string& path, std::string& reason) {
    // Starting at 1 skips the root's slash: /a/b/c makes /a, then /a/b, and leaves c, the file,
    // alone.
    for (size_t slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
        std::string folder = path.substr(0, slash);
        if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
            reason = strerror(errno);
            return false;
        }
    }
    return true;
}

std::string userNewFileName(const char* extension) {
    char stamp[64];
    time_t now = time(nullptr);
    strftime(stamp, sizeof stamp, "pocketbf-%Y%m%d-%H%M%S", localtime(&now));
    std::string name = std::string(stamp) + extension;
    for (int n = 2; access(name.c_str(), F_OK) == 0; n++)
        name = std::string(stamp) + "-" + std::to_string(n) + extension;
    return name;
}

bool userWriteFileWith(const std::string& path, const UserFileContent& content, std::string& reason,
                       mode_t mode) {
    std::string temporary;
    FILE* file = openTemporary(path, mode, temporary);
    if (!file) {
        reason = strerror(errno);
        return false;
    }
    std::string own;
    // Cleared so that a stream error that sets no errno is reported as EIO, not as some older
    // failure.
    errno = 0;
    bool written = content(file, own);
    int error = ferror(file) ? (errno ? errno : EIO) : 0;
    // The first error is the one kept. fflush comes before fsync, which sees only what has left
    // the stream's buffer.
    if ((fflush(file) != 0 || fsync(fileno(file)) != 0) && !error) error = errno;
    if (fclose(file) != 0 && !error) error = errno;
    if (written && !error && rename(temporary.c_str(), path.c_str()) != 0) error = errno;
    if (written && !error) {
        userSyncFolderOf(path);
        return true;
    }
    unlink(temporary.c_str());
    reason = error ? strerror(error) : own.empty() ? strerror(EIO) : own;
    return false;
}

bool userWriteFile(const std::string& path, const char* bytes, size_t length, std::string& reason,
                   mode_t mode) {
    auto writeBytes = [&](FILE* file, std::string&) {
        return fwrite(bytes, 1, length, file) == length;
    };
    return userWriteFileWith(path, writeBytes, reason, mode);
}
