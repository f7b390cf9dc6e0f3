#include "Model/ScanFile.h"

#include <QtEndian>

#include <cstring>
#include <string_view>
#include <vector>

namespace ScanFile {

namespace {

template <typename T>
void put(QByteArray& into, T value)
{
    char bytes[sizeof(T)];
    qToLittleEndian(value, bytes);
    into.append(bytes, qsizetype(sizeof(T)));
}

void putText(QByteArray& into, std::string_view text)
{
    put(into, std::uint32_t(text.size()));   // lengths beyond 32 bits are cut, as counts are
    into.append(text.data(), qsizetype(text.size()));
}

void write(const FSNode& x, QByteArray& into)
{
    put(into, std::uint8_t(x.kind()));
    put(into, std::uint8_t(x.unreadable() ? 1 : 0));
    put(into, x.size());
    put(into, x.smallSize());
    put(into, x.smallCount());
    put(into, x.itemCount());
    put(into, std::uint32_t(x.children().size()));
    putText(into, x.rawName());
    if (!x.parent()) {
        const QByteArray title = x.title().value_or(QString()).toUtf8();
        putText(into, std::string_view(title.constData(), std::size_t(title.size())));
    }
    for (const FSNode* child : x.children())
        write(*child, into);
}

// A name below the root must name one entry of its folder, or a path built from it could
// leave the scanned tree.
bool safeName(std::string_view name, bool isRoot)
{
    if (name.find('\0') != std::string_view::npos)
        return false;
    if (isRoot)
        return true;
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos;
}

FSNode* makeNode(FSTree& tree, const Record& r, FSNode* parent)
{
    FSNode* n = tree.makeNode(r.name, r.size, r.kind, parent);
    n->setSmall(r.smallSize, r.smallCount);
    n->setItemCount(r.itemCount);
    n->setUnreadable(r.unreadable);
    if (!parent && !r.title.empty())
        tree.setTitle(n, QString::fromUtf8(r.title.data(), qsizetype(r.title.size())));
    return n;
}

// The `childCount` children of `n` read from `cursor`, and theirs; false at the first record
// that does not read. A failed read leaves slots unfilled, but then the whole tree is thrown away.
bool readChildren(Cursor& cursor, FSTree& tree, FSNode* n, std::uint32_t childCount, int depth)
{
    for (FSNode*& child : tree.makeChildren(n, childCount)) {
        const std::optional<Record> r = cursor.next(depth);
        if (!r)
            return false;
        child = makeNode(tree, *r, n);
        if (!readChildren(cursor, tree, child, r->childCount, depth + 1))
            return false;
    }
    return true;
}

// Pages behind a reader are let go in steps of this much.
constexpr std::size_t passedStep = std::size_t(4) << 20;

} // namespace

QByteArray encode(const FSNode& root)
{
    QByteArray into;
    into.reserve(1 << 20);
    put(into, magic);
    write(root, into);
    return into;
}

Cursor::Cursor(std::span<const std::byte> bytes, Passed passed)
    : bytes_(bytes), passed_(std::move(passed)), tellAt_(passed_ ? passedStep : std::size_t(-1))
{
    if (read<std::uint32_t>() != magic)
        ok_ = false;
}

std::optional<Record> Cursor::next(int depth)
{
    // The fixed part of a record, up to its name's bytes (docs/scan-file.md).
    constexpr std::size_t fixed = 34;
    if (!take(fixed))
        return std::nullopt;
    const std::byte* at = bytes_.data() + pos_;
    pos_ += fixed;
    Record r;
    const auto kindByte = std::uint8_t(at[0]);
    r.kind = kindByte == 0 ? FSNode::Kind::dir : kindByte == 2 ? FSNode::Kind::hidden : FSNode::Kind::file;
    r.unreadable = at[1] != std::byte(0);
    r.size = qFromLittleEndian<std::int64_t>(at + 2);
    r.smallSize = qFromLittleEndian<std::int64_t>(at + 10);
    r.smallCount = qFromLittleEndian<std::int32_t>(at + 18);
    r.itemCount = qFromLittleEndian<std::int32_t>(at + 22);
    r.childCount = qFromLittleEndian<std::uint32_t>(at + 26);
    r.name = text(qFromLittleEndian<std::uint32_t>(at + 30));
    if (depth == 0)
        r.title = text(read<std::uint32_t>());
    if (!safeName(r.name, depth == 0) || depth > maxDepth || r.childCount > maxChildren)
        ok_ = false;
    // Every record takes at least 34 bytes: a count the rest of the file cannot hold is
    // refused before anything is set aside for it.
    if (r.childCount > (bytes_.size() - pos_) / 34)
        ok_ = false;
    if (!ok_)
        return std::nullopt;
    if (pos_ >= tellAt_) {
        tellAt_ = pos_ + passedStep;
        passed_(pos_);
    }
    return r;
}

bool Cursor::take(std::size_t width)
{
    if (!ok_ || width > bytes_.size() - pos_) {
        ok_ = false;
        return false;
    }
    return true;
}

// A short read clears `ok_`, and every later read yields zero without moving.
template <typename T>
T Cursor::read()
{
    if (!take(sizeof(T)))
        return T(0);
    T value = qFromLittleEndian<T>(bytes_.data() + pos_);
    pos_ += sizeof(T);
    return value;
}

// The raw bytes of a text; names keep their bytes, titles are decoded by the caller.
std::string_view Cursor::text(std::uint32_t length)
{
    if (!take(length))
        return {};
    std::string_view view(reinterpret_cast<const char*>(bytes_.data() + pos_), length);
    pos_ += length;
    return view;
}

std::shared_ptr<FSTree> decode(std::span<const std::byte> bytes)
{
    Cursor cursor(bytes);
    const std::optional<Record> r = cursor.next(0);
    if (!r)
        return nullptr;
    auto tree = FSTree::make();
    tree->setRoot(makeNode(*tree, *r, nullptr));
    if (!readChildren(cursor, *tree, tree->root(), r->childCount, 1))
        return nullptr;
    return tree;
}

std::optional<Record> root(std::span<const std::byte> bytes)
{
    return Cursor(bytes).next(0);
}

} // namespace ScanFile
