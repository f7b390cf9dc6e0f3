#pragma once

#include "Model/tree/FSNode.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

struct FoldSlot;

// What a scan on a volume that shares extents knows beyond each entry's blocks, carried in an
// export's metadata under a key ncdu and gdu ignore ("orbisight_extents"), so that a scan read
// back from the export (an administrator's scan, a server's, an import) counts shared extents
// once, shows compressed files at what they take, and tells what deleting frees, as the walk
// did. The entries keep their full blocks (`dsize`), as those programs read them.
//
// The value is one flat array of whole numbers: 1 (the form); the files whose sharing is not
// known and their bytes; the compressed files and their bytes; the count of compressed files'
// savings, then each one's inode and its blocks less what it takes; the count of files that
// share extents, then each one's inode, blocks (less its saving) and shared bytes as often as
// it uses them; the count of stretches, then each one's length, its count of users, and each
// user's place in the list of files and how often it uses the stretch (the first carries it).
namespace ExportExtents {

constexpr const char* key = "orbisight_extents";

// The array for `tree`, empty when it shares nothing and compresses nothing.
std::string render(const FSTree& tree);

// The record as an export's metadata gives it, applied once the entries are read.
class Record {
public:
    // Takes the array's numbers in order; false once they cannot be the record (then it is
    // left out, and the tree keeps its entries' blocks).
    void add(std::uint64_t number) { numbers_.push_back(number); }
    void spoil() { spoiled_ = true; }
    // Ends the array: checks it, and learns which inodes it names.
    void close();
    bool holds() const { return valid_; }
    // Whether an entry with inode `ino` (on the root's device) is one the record names.
    bool names(std::uint64_t ino) const { return valid_ && wanted_.contains(ino); }
    // Where such an entry's blocks are, and how many (`dsize`).
    void place(std::uint64_t ino, FSNode* node, FoldSlot* slot, std::int64_t blocks);
    // Charges the tree as the walk did: takes savings and what other files carry from where
    // each file lies, and records the sharing (DiskOwners, SharedBytes). Linked files are
    // found where the tree's record of links placed them.
    void apply(FSTree& tree) const;

private:
    struct Place {
        FSNode* node = nullptr;
        FoldSlot* slot = nullptr;
        std::int64_t blocks = 0;
    };
    // The record as read, checked: each figure within what the others allow.
    struct Saving {
        std::uint64_t ino, bytes;
    };
    struct File {
        std::uint64_t ino, blocks, shared;
    };
    struct Stretch {
        std::uint64_t length;
        std::uint32_t firstUser, users;   // in `users_`
    };
    struct User {
        std::uint32_t file;   // in `files_`
        std::int32_t count;
    };
    FSNode* holderOf(const Place& p) const;
    bool parse();

    std::vector<std::uint64_t> numbers_;   // as they come, until the array ends
    bool spoiled_ = false;
    bool valid_ = false;
    std::uint64_t unknownFiles_ = 0, unknownBytes_ = 0, compressedFiles_ = 0, compressedBytes_ = 0;
    std::vector<Saving> savings_;
    std::vector<File> files_;
    std::vector<Stretch> stretches_;
    std::vector<User> users_;
    std::unordered_set<std::uint64_t> wanted_;
    std::unordered_map<std::uint64_t, Place> places_;
};

} // namespace ExportExtents
