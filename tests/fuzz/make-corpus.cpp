// Writes the fuzzers' seed corpora with the program's own writers, from a real walk of a
// small tree made for the purpose: `make-corpus tests/fuzz/corpus`. The seeds that no
// writer makes (hostile names, the kernel's escapes, deep nesting) are the real output with
// one thing changed, so each starts the fuzzer next to a branch of the reader.
#include "Model/interchange/ExportWriter.h"
#include "Model/store/ScanFile.h"
#include "Model/walk/Scanner.h"
#include "Model/store/StoreIndex.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>

#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void put(const QString& folder, const char* name, const QByteArray& bytes)
{
    QDir().mkpath(folder);
    QFile f(QDir(folder).filePath(QString::fromLatin1(name)));
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(f.fileName()));
        std::exit(1);
    }
}

void file(const QString& path, qsizetype bytes)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(QByteArray(bytes, 'x'));
}

// A folder with a bit of everything a walk meets: large and small files, a hard link, a
// name with a space and one that is not UTF-8, nested folders, a symbolic link.
void makeTree(const QString& root)
{
    QDir(root).mkpath(QStringLiteral("docs/old"));
    QDir(root).mkpath(QStringLiteral("media"));
    file(root + QStringLiteral("/media/big.bin"), 70000);
    file(root + QStringLiteral("/media/also big"), 90000);
    file(root + QStringLiteral("/docs/a.txt"), 100);
    file(root + QStringLiteral("/docs/old/b.txt"), 5000);
    ::link(QFile::encodeName(root + QStringLiteral("/media/big.bin")).constData(),
           QFile::encodeName(root + QStringLiteral("/docs/link.bin")).constData());
    file(QFile::decodeName(QFile::encodeName(root) + "/caf\xe9"), 10);
    ::symlink("media", QFile::encodeName(root + QStringLiteral("/shortcut")).constData());
}

QByteArray exported(const std::string& root)
{
    ExportWriter writer("/tmp");
    Scanner walk(root, 2);
    walk.setSink(&writer);
    walk.run();
    const int fd = ::memfd_create("export", MFD_CLOEXEC);
    writer.writeTo(fd, {"corpus", 1765843200});
    QFile f;
    f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
    f.seek(0);
    return f.readAll();
}

void scanFiles(const QString& out, const std::string& root)
{
    Scanner walk(root, 2);
    const auto tree = walk.run().tree;
    tree->setDevice(std::uint64_t(2049));
    tree->hardLinks().emplace(77, "docs/a");
    const QByteArray whole = ScanFile::encode(*tree, {"{\"path\":\"/home/user\",\"id\":\"x\"}", 32}).bytes;
    put(out, "walk.obscan", whole);
    put(out, "truncated.obscan", whole.left(whole.size() / 2));
    Scanner one(root + "/docs", 1);
    put(out, "folder.obscan", ScanFile::encode(*one.run().tree->root()));
}

void index(const QString& out)
{
    std::vector<StoreIndex::Entry> entries;
    for (const char* path : {"/home/user", "/srv/media", "/home/user/folder with spaces"}) {
        StoreIndex::Entry e;
        e.path = QString::fromUtf8(path);
        e.title = QStringLiteral("title");
        e.date = QDateTime(QDate(2026, 12, 16), QTime(12, 0), Qt::UTC);
        e.size = 123456789;
        e.unreadable = 4096;
        e.scannedBytes = 123456789;
        e.file = QStringLiteral("%1.obscan").arg(qHash(e.path), 16, 16, QLatin1Char('0'));
        entries.push_back(e);
    }
    entries[1].volumePath = QStringLiteral("/srv");
    entries[0].id = QUuid::fromString(QStringLiteral("8f2a3c1e-4b5d-4e6f-9a0b-1c2d3e4f5a6b"));
    entries[0].unknown.insert(QStringLiteral("later"), QJsonObject{{QStringLiteral("kept"), 1}});
    entries[1].rules.excludes = {"*.tmp", "/srv/media/cache"};
    entries[1].rules.excludeCaches = true;
    entries[1].rules.measure = ScanRules::Measure::apparentSize;
    entries[2].importedFrom = QStringLiteral("/tmp/export.json");
    const QByteArray json = StoreIndex::encode(entries);
    put(out, "index.json", json);
    // File names that try to leave the store folder, each in place of a real one.
    const QByteArray real = "\"file\":\"" + entries[0].file.toUtf8() + '"';
    int n = 0;
    for (const char* hostile : {"../index.json", "/etc/passwd", "sub/x.obscan", "..", ".", "a\\u0000b", "", ":resource.obscan",
                                "..\\/x", "\\u002e\\u002e"}) {
        QByteArray text = json;
        text.replace(real, QByteArray("\"file\":\"") + hostile + '"');
        put(out, qPrintable(QStringLiteral("leaving-%1.json").arg(++n)), text);
    }
}

void exports(const QString& out, const std::string& root)
{
    QByteArray walk = exported(root);
    walk.replace(QByteArray::fromStdString(root), "/home/user/tree");   // not the temporary folder's name
    put(out, "walk.json", walk);
    // Folders nested far down, each with its info object, and an unreadable one at the end.
    QByteArray deep = "[1,2,{\"progname\":\"x\",\"timestamp\":1700000000},[{\"name\":\"/r\",\"dsize\":4096},";
    for (int i = 0; i < 150; ++i)
        deep += "[{\"name\":\"d\",\"dsize\":4096},";
    deep += "[{\"name\":\"u\",\"read_error\":true},{\"name\":\"f\",\"dsize\":9,\"ino\":5,\"hlnkc\":true,\"nlink\":2},"
            "{\"name\":\"g\",\"dsize\":9,\"ino\":5,\"hlnkc\":true},{\"name\":\"m\",\"excluded\":\"othfs\"}]";
    deep += QByteArray(151, ']') + ']';
    put(out, "deep.json", deep);
    QByteArray escapes = walk;
    escapes.replace("\"big.bin\"", "\"\\u0062ig\\n\\t\\\"\\\\\\ud83d\\ude00.bin\"");
    put(out, "escapes.json", escapes);
}

void mountTables(const QString& out)
{
    // A desktop's table as the kernel writes it: pseudo file systems, a disk, a USB stick,
    // a network share, a mount covered by a later one, optional fields of every kind.
    put(out, "desktop.txt",
        "22 28 0:21 / /sys rw,nosuid,nodev,noexec,relatime shared:7 - sysfs sysfs rw\n"
        "23 28 0:22 / /proc rw,nosuid,nodev,noexec,relatime shared:13 - proc proc rw\n"
        "24 28 0:5 / /dev rw,nosuid,relatime shared:2 - devtmpfs udev rw,size=8029372k,nr_inodes=2007343,mode=755\n"
        "28 1 259:2 / / rw,relatime shared:1 - ext4 /dev/nvme0n1p2 rw,errors=remount-ro\n"
        "30 28 259:1 / /boot/efi rw,relatime shared:31 - vfat /dev/nvme0n1p1 rw,fmask=0077,dmask=0077\n"
        "31 28 253:0 / /home rw,relatime shared:32 - btrfs /dev/mapper/home rw,space_cache=v2,subvolid=5\n"
        "45 28 0:40 / /run/user/1000 rw,nosuid,nodev,relatime shared:400 - tmpfs tmpfs rw,size=1607000k,mode=700\n"
        "46 45 0:41 / /run/user/1000/gvfs rw,nosuid,nodev,relatime shared:420 - fuse.gvfsd-fuse gvfsd-fuse rw,user_id=1000\n"
        "50 28 8:17 / /media/user/STICK rw,nosuid,nodev,relatime shared:500 - vfat /dev/sdb1 rw,uid=1000\n"
        "51 28 0:50 / /mnt/nas rw,relatime shared:510 - nfs4 nas:/export rw,vers=4.2,addr=192.168.1.2\n"
        "52 28 8:18 / /mnt/nas rw,relatime shared:520 propagate_from:1 unbindable - ext4 /dev/sdb2 rw\n"
        "53 31 253:0 /user/snap /home/user/snap rw,relatime - btrfs /dev/mapper/home rw\n");
    // The kernel's escapes: a space, a tab, a newline and a backslash in names.
    put(out, "escaped.txt",
        "36 35 98:0 /mnt1 /mnt/my\\040disk rw,noatime master:1 - ext3 /dev/root rw,errors=continue\n"
        "37 36 0:45 / /media/a\\011b\\012c\\134d rw shared:2 master:3 - fuse.sshfs user@host:/srv\\040x rw\n"
        "38 1 8:1 / / rw - btrfs /dev/sda1 rw\n"
        "39 38 0:46 / /home\\ rw - nfs4 server:/home rw\n"
        "40 38 0:47 / /run/user/1000 rw - tmpfs tmpfs rw\n"
        "41 38 259:2 / /boot/efi rw - vfat /dev/nvme0n1p2 rw\n");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-corpus CORPUS-FOLDER\n");
        return 2;
    }
    const QString out = QFile::decodeName(argv[1]);
    QTemporaryDir temporary;
    const QString root = temporary.path() + QStringLiteral("/tree");
    makeTree(root);
    scanFiles(out + QStringLiteral("/fuzz-scanfile"), QFile::encodeName(root).toStdString());
    index(out + QStringLiteral("/fuzz-index"));
    exports(out + QStringLiteral("/fuzz-ncdu-json"), QFile::encodeName(root).toStdString());
    mountTables(out + QStringLiteral("/fuzz-mountinfo"));
    return 0;
}
