#include "hosts/session/session_files.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>

#include "hosts/base/user_files.h"

namespace {

const char SUFFIX[] = ".script";
const char LINK[] = "last-session.script";

// A session's name: its start in UTC to the microsecond, then the process's number, which sort
// as the sessions started: 20261230-164551-123456-4242.script.
std::string newName(void) {
    struct timeval now;
    gettimeofday(&now, nullptr);
    struct tm utc;
    gmtime_r(&now.tv_sec, &utc);
    char stamp[64];
    size_t length = strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
    snprintf(stamp + length, sizeof stamp - length, "-%06ld-%ld%s", (long)now.tv_usec,
             (long)getpid(), SUFFIX);
    return stamp;
}

bool isSessionName(const char* name) {
    size_t length = strlen(name);
    return name[0] >= '0' && name[0] <= '9' && length > sizeof SUFFIX &&
           !strcmp(name + length - (sizeof SUFFIX - 1), SUFFIX);
}

// Points the last session's link beside the folder at name: a new link takes the link's name at
// once, so a reader finds the old one or the new one.
void linkLastSession(const std::string& folder, const std::string& name) {
    std::string link = folder.substr(0, folder.rfind('/') + 1) + LINK;
    std::string temporary = link + "." + std::to_string(getpid());
    unlink(temporary.c_str());
    if (symlink(("sessions/" + name).c_str(), temporary.c_str()) != 0) return;
    if (rename(temporary.c_str(), link.c_str()) != 0) unlink(temporary.c_str());
    userSyncFolderOf(link);
}

// Whether path is the file `kept` (however either is named: a link, a relative path).
bool isFile(const std::string& path, const struct stat& kept) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && info.st_dev == kept.st_dev &&
           info.st_ino == kept.st_ino;
}

// Removes the oldest sessions beyond the newest SESSION_FILES_KEPT, but for those in use and keep.
void removeOld(const std::string& keep) {
    struct stat kept = {};
    bool keeping = !keep.empty() && stat(keep.c_str(), &kept) == 0;
    std::vector<std::string> sessions = sessionFilesList();
    for (size_t i = SESSION_FILES_KEPT; i < sessions.size(); i++)
        if (!(keeping && isFile(sessions[i], kept)) && !sessionFileInUse(sessions[i]))
            unlink(sessions[i].c_str());
}

} // namespace

std::string sessionFilesFolder(void) {
    return userStatePath("sessions");
}

int sessionFileCreate(const std::string& keep, std::string& path, std::string& reason) {
    std::string folder = sessionFilesFolder();
    if (folder.empty()) {
        reason = "HOME is not set";
        return -1;
    }
    if (!userMakeFolderFor(folder + "/", reason)) return -1;
    std::string name = newName();
    path = folder + "/" + name;
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0 || flock(fd, LOCK_EX | LOCK_NB) != 0) {
        reason = strerror(errno);
        if (fd >= 0) close(fd);
        return -1;
    }
    userSyncFolderOf(path);
    linkLastSession(folder, name);
    removeOld(keep);
    return fd;
}

void sessionFileRemove(const std::string& path) {
    if (unlink(path.c_str()) != 0) return;
    std::string folder = sessionFilesFolder();
    std::vector<std::string> left = sessionFilesList();
    if (!left.empty()) linkLastSession(folder, left.front().substr(folder.size() + 1));
}

std::vector<std::string> sessionFilesList(void) {
    std::vector<std::string> paths;
    std::string folder = sessionFilesFolder();
    DIR* dir = folder.empty() ? nullptr : opendir(folder.c_str());
    if (!dir) return paths;
    while (struct dirent* entry = readdir(dir))
        if (isSessionName(entry->d_name)) paths.push_back(folder + "/" + entry->d_name);
    closedir(dir);
    std::sort(paths.rbegin(), paths.rend());
    return paths;
}

bool sessionFileInUse(const std::string& path) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    bool inUse = flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    close(fd);
    return inUse;
}

std::string sessionFileStartTime(const std::string& path) {
    std::string name = path.substr(path.rfind('/') + 1);
    struct tm utc = {};
    if (!strptime(name.c_str(), "%Y%m%d-%H%M%S", &utc)) return name;
    time_t start = timegm(&utc);
    struct tm local;
    localtime_r(&start, &local);
    char text[32];
    strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}
