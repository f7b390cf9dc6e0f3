/* A file system for tests that plays a dead network server.
 *
 * usage: hang-fs --mode=answer|hang|deny [--log=FILE] [--release=FILE] MOUNTPOINT [FUSE options]
 *
 * "answer" serves an empty root folder on a 4 MB disk with 1.6 MB free. "deny" serves a
 * root folder listing a file "big" of 128 KiB, a file "small" of 4 KiB, and a folder
 * "locked" and a file "secret" whose status is refused with EACCES, as a server or a
 * security module may refuse some entries of a folder it lists. "hang" does not
 * answer getattr, statfs, opendir or readdir, for the root or anything under it, until
 * the release file exists (the server is back): the caller stays blocked in the kernel
 * until then, or until the server dies and the mount goes. Like a
 * hard NFS mount, a caller that is killed still dies: its call is interrupted and ends
 * with EINTR. Every call appends "<operation> <path>\n" to the log as it arrives, so a
 * test can count the callers stuck on it. Run it in the foreground (-f) and stop it with
 * SIGKILL. */
#define FUSE_USE_VERSION 31

#include <fuse.h>

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <time.h>
#include <unistd.h>

enum Mode { MODE_ANSWER, MODE_HANG, MODE_DENY };

static enum Mode mode = MODE_ANSWER;
static const char* logPath = NULL;
static const char* releasePath = NULL;

static void logCall(const char* operation, const char* path)
{
    if (logPath) {
        int fd = open(logPath, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
        if (fd >= 0) {
            char line[4200];
            int n = snprintf(line, sizeof line, "%s %s\n", operation, path);
            if (n > 0 && write(fd, line, (size_t)n) < 0)
                perror("hang-fs: log");
            close(fd);
        }
    }
}

/* 0 once released, -EINTR when the caller was interrupted. */
static int hold(void)
{
    /* libfuse signals this thread when the caller is interrupted (config->intr). */
    const struct timespec tick = {0, 20 * 1000 * 1000};
    while (!fuse_interrupted()) {
        if (releasePath && access(releasePath, F_OK) == 0)
            return 0;
        nanosleep(&tick, NULL);
    }
    return -EINTR;
}

static int held(const char* operation, const char* path)
{
    logCall(operation, path);
    if (mode != MODE_HANG || (releasePath && access(releasePath, F_OK) == 0))
        return 0;
    return hold();
}

static int fsGetattr(const char* path, struct stat* st, struct fuse_file_info* fi)
{
    (void)fi;
    const int interrupted = held("getattr", path);
    if (interrupted)
        return interrupted;
    memset(st, 0, sizeof *st);
    if (strcmp(path, "/") == 0) {
        st->st_mode = S_IFDIR | 0755;
        st->st_nlink = 2;
        return 0;
    }
    if (mode != MODE_DENY)
        return -ENOENT;
    if (strcmp(path, "/locked") == 0 || strcmp(path, "/secret") == 0)
        return -EACCES;
    const int big = strcmp(path, "/big") == 0;
    if (!big && strcmp(path, "/small") != 0)
        return -ENOENT;
    st->st_mode = S_IFREG | 0644;
    st->st_nlink = 1;
    st->st_size = big ? 131072 : 4096;
    st->st_blocks = st->st_size / 512;
    return 0;
}

static int fsStatfs(const char* path, struct statvfs* vfs)
{
    const int interrupted = held("statfs", path);
    if (interrupted)
        return interrupted;
    memset(vfs, 0, sizeof *vfs);
    vfs->f_bsize = 4096;
    vfs->f_frsize = 4096;
    vfs->f_blocks = 1000;
    vfs->f_bfree = 500;
    vfs->f_bavail = 400;
    vfs->f_namemax = 255;
    return 0;
}

static int fsOpendir(const char* path, struct fuse_file_info* fi)
{
    (void)fi;
    const int interrupted = held("opendir", path);
    if (interrupted)
        return interrupted;
    return strcmp(path, "/") == 0 ? 0 : -ENOENT;
}

static int fsReaddir(const char* path, void* buffer, fuse_fill_dir_t fill, off_t offset, struct fuse_file_info* fi,
                     enum fuse_readdir_flags flags)
{
    (void)offset;
    (void)fi;
    (void)flags;
    const int interrupted = held("readdir", path);
    if (interrupted)
        return interrupted;
    if (strcmp(path, "/") != 0)
        return -ENOENT;
    fill(buffer, ".", NULL, 0, 0);
    fill(buffer, "..", NULL, 0, 0);
    if (mode == MODE_DENY) {
        struct stat type;
        memset(&type, 0, sizeof type);
        type.st_mode = S_IFREG;
        fill(buffer, "big", &type, 0, 0);
        fill(buffer, "small", &type, 0, 0);
        fill(buffer, "secret", &type, 0, 0);
        type.st_mode = S_IFDIR;
        fill(buffer, "locked", &type, 0, 0);
    }
    return 0;
}

static void wakeUp(int signal)
{
    (void)signal;
}

static void* fsInit(struct fuse_conn_info* connection, struct fuse_config* config)
{
    (void)connection;
    config->intr = 1;   /* a killed caller's call is interrupted, see hold */
    return NULL;
}

static const struct fuse_operations operations = {
    .init = fsInit,
    .getattr = fsGetattr,
    .statfs = fsStatfs,
    .opendir = fsOpendir,
    .readdir = fsReaddir,
};

int main(int argc, char** argv)
{
    /* Our own options come first; the rest goes to FUSE unchanged. */
    char** fuseArgs = calloc((size_t)argc + 1, sizeof *fuseArgs);
    if (!fuseArgs)
        return 1;
    int n = 0;
    fuseArgs[n++] = argv[0];
    for (int i = 1; i < argc; ++i) {
        if (strcmp(argv[i], "--mode=answer") == 0)
            mode = MODE_ANSWER;
        else if (strcmp(argv[i], "--mode=hang") == 0)
            mode = MODE_HANG;
        else if (strcmp(argv[i], "--mode=deny") == 0)
            mode = MODE_DENY;
        else if (strncmp(argv[i], "--log=", 6) == 0)
            logPath = argv[i] + 6;
        else if (strncmp(argv[i], "--release=", 10) == 0)
            releasePath = argv[i] + 10;
        else
            fuseArgs[n++] = argv[i];
    }
    /* libfuse interrupts a call with this signal but installs no handler for it when
     * interrupts are turned on in init: without one the signal would end the server. */
    struct sigaction wake;
    memset(&wake, 0, sizeof wake);
    wake.sa_handler = wakeUp;
    sigemptyset(&wake.sa_mask);
    sigaction(SIGUSR1, &wake, NULL);
    return fuse_main(n, fuseArgs, &operations, NULL);
}
