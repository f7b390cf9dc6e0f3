// The room "store": finished scans on disk: the store folder (ScanStore, with its reading of a
// file, its index read under the lock and its writes), the index's entries (StoreIndex), the
// files that appear whole or not at all (StoreFiles), the scan file's bytes (ScanFile) and
// the key a scan is kept under (ScanKey). It may use "walk", "tree" and "base".

#pragma once

#include "Model/tree/FSNode.h"
#include "Model/store/StoreIndex.h"

#include <QByteArray>
#include <QString>

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

class QThreadPool;
class ScanResult;

// Finished scans on disk, in one folder: one scan file per scanned path and "index.json"
// listing them, newest first. Each path also keeps the scan its newest scan replaced, as
// "0123456789abcdef.<date>.previous", so that what changed since can be shown. Every write happens on the store's own low-priority serial worker, in order; reads happen on the caller's thread
// and see whole files only, since writes are atomic. Other programs (orbisight-scan
// --save) share the folder: every change of the index holds an advisory lock on
// "index.lock" and re-reads the index under it.
class ScanStore {
public:
    using Entry = StoreIndex::Entry;

    // Works in `folder`, which is created when a scan is first saved.
    explicit ScanStore(QString folder);
    // Waits for the writes still queued.
    ~ScanStore();
    ScanStore(const ScanStore&) = delete;
    ScanStore& operator=(const ScanStore&) = delete;

    // "Orbisight/Scans" in the user's data folder.
    static QString defaultFolder();
    const QString& folder() const { return folder_; }
    // "0123456789abcdef.obscan": the 64-bit FNV-1a hash of the path's bytes; an import's
    // hashes "import:" before them, a server's scan "ssh://user@host", a scan as administrator
    // "admin:", so that it never shares a file with the real scan.
    static QString fileName(const QString& path, bool imported = false, const std::optional<ScanServer>& server = {},
                            bool asAdministrator = false);
    // Why a save wrote nothing when the store holds a newer scan of the same path (another
    // program saved one meanwhile): the caller can offer that one.
    static const QString newerScanSaved;

    // What index.json lists now, as it stands on disk, in stored order: nothing when it is
    // missing, damaged or unreadable. Entries this version cannot read are left out.
    std::vector<Entry> loadIndex() const;
    struct Index {
        std::vector<Entry> entries;        // newest first, at most the limit asked for
        std::size_t more = 0;              // entries past the limit, kept in the store
        int recovered = 0;                 // scans listed again from their files
        int tidied = 0;                    // leftovers of killed saves removed
        std::optional<QString> problem;    // why the index could not be read at all
    };
    // The index as the window reads it at start, under the lock: a damaged index is moved
    // aside ("index.json.damaged-20260131-142501") and rebuilt from the scan files in the
    // folder, as is a missing one beside scan files; temporaries and scan files left by
    // saves that were killed are removed. Entries whose scan file is missing are listed
    // all the same.
    Index readIndex(std::size_t limit = std::size_t(-1)) const;
    // What index.json is now, cheaply: nothing when it is missing. The file system's times
    // move only once a clock tick and inodes are reused, so two saves in one tick could look
    // alike; the newest entries, which a save always changes, come first and are hashed too.
    struct Stamp {
        std::int64_t mtimeNs = 0;
        std::uint64_t inode = 0;
        std::int64_t size = 0;
        std::size_t headHash = 0;   // of the file's first 4 KiB
        bool operator==(const Stamp&) const = default;
    };
    std::optional<Stamp> stamp() const;

    // Called on the worker when a save wrote nothing, with the cause ("No space left on device").
    using SaveFailed = std::function<void(const QString& reason)>;
    // A scan ready to be written: its index entry and its file's bytes. Encoding a large
    // tree takes a while; a finished walk is encoded on its own thread, before anything
    // else can change the tree.
    struct Encoded {
        Entry entry;
        QByteArray bytes;
        std::size_t headerAt = 0;          // where the file's header block starts (ScanFile)
        std::optional<QString> problem;    // why the scan cannot be saved; nothing is written then
        bool gaveWay = false;              // a change of the tree came first: encode it again
    };
    // The scan with the `collected` items (detached, still to be deleted) written in their
    // places: they are part of the scan until they are deleted. A tree on screen is read under
    // its shape lock, giving way to a change of it (`yieldTo`).
    static Encoded encode(const ScanResult& result, std::span<FSNode* const> collected = {},
                          const ShapeLock* yieldTo = nullptr);
    // Writes the file and the index later, on the worker. The save is all or nothing: on
    // any failure the old file and index stay as they were. Saving the same scan again (same
    // id) keeps its previous scan; a newer one makes the saved one its previous. A scan older
    // than the one saved under its key is not saved: `failed` gets `newerScanSaved`.
    void save(Encoded scan, SaveFailed failed = {});
    // The same with the scan encoded there too, on the worker, in the order of the writes
    // asked: a tree on screen is never encoded on the window's thread. An encoding that gave
    // way to a change of the tree writes nothing; whoever asked saves again.
    using Encoder = std::function<Encoded()>;
    void save(Encoder encode, SaveFailed failed = {});
    // save(encode(result)), encoding here and now.
    void save(const ScanResult& result, SaveFailed failed = {});
    struct Loaded {
        std::shared_ptr<FSTree> tree;   // nothing when the file could not be read
        QString problem;                // why, as a row says it: "its file is missing"
    };
    // The saved tree of `entry`, from its file.
    Loaded read(const Entry& entry) const;
    // A scan file's bytes for one reading from start to end (ScanFile::Cursor): mapped, read
    // ahead by the kernel and let go behind the reader, so that the file is never resident whole.
    class OnePass {
    public:
        OnePass(const std::byte* mapped, std::size_t size);
        explicit OnePass(QByteArray bytes);   // where the file cannot be mapped: read whole
        ~OnePass();
        OnePass(const OnePass&) = delete;
        OnePass& operator=(const OnePass&) = delete;

        std::span<const std::byte> bytes() const { return {mapped_, size_}; }
        // Lets go of the pages before `offset`: the reader does not come back to them.
        void passed(std::size_t offset);
        // Reads the whole file from the disk into the system's cache, none of it kept in this
        // process's memory: reading it afterwards, from the start, waits for no disk.
        void warm();

    private:
        const std::byte* mapped_;
        std::size_t size_;
        QByteArray read_;           // the bytes, when they were read rather than mapped
        std::size_t dropped_ = 0;   // pages before this are let go
    };
    struct Streamed {
        std::unique_ptr<OnePass> file;   // nothing when it cannot be read
        QString problem;                 // why, as a row says it
    };
    // The file of `entry`, and of the scan it replaced, for one reading, checked as read()
    // checks it; its records are not read here.
    Streamed stream(const Entry& entry) const;
    Streamed streamPrevious(const Entry& entry) const;
    // read(entry).tree
    std::shared_ptr<FSTree> load(const Entry& entry) const;
    // Deletes the index entry of `path` (the import of it when `imported`), then its files,
    // on the worker.
    void remove(const QString& path, bool imported = false, SaveFailed failed = {});
    // The same for the scan of any key (ScanKey), a server's too.
    void forget(const QString& key, SaveFailed failed = {});
    // Removes the items at `relativePaths` (bytes below the root; absent ones are passed
    // over) from the newest saved scan of the key, shrinking every total above them, on the
    // worker: a deletion made in a window showing an older scan does not stay in the newer
    // one. The scan keeps its date, id and previous scan.
    void removeItems(const QString& key, std::vector<std::string> relativePaths, SaveFailed failed = {});
    // Blocks until every queued write has finished, or for at most `msecs` when that is not
    // negative; false when writes are still going (a data folder on a mount that hangs).
    bool waitForWrites(int msecs = -1);
    // Blocks until the writes queued before this call have finished (not those queued
    // later): a saved scan read after it holds every change asked of it so far. Never
    // called on the store's own worker.
    void waitForQueued();

private:
    // Runs `write` on the worker after every write queued before it.
    void enqueue(std::function<void()> write);

    const QString folder_;
    std::mutex queueLock_;
    std::deque<std::function<void()>> queue_;   // one entry for each task started on the worker
    std::unique_ptr<QThreadPool> worker_;
};
