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

// Reads one file strictly: the first read that runs short clears `ok`, and every later
// read yields zero without moving.
class Reader {
public:
    explicit Reader(std::span<const std::byte> bytes) : bytes_(bytes) {}

    bool ok() const { return ok_; }

    FSNode* node(FSTree& tree, FSNode* parent, int depth)
    {
        const std::uint8_t kindByte = read<std::uint8_t>();
        const FSNode::Kind kind = kindByte == 0 ? FSNode::Kind::dir
                                : kindByte == 2 ? FSNode::Kind::hidden
                                                : FSNode::Kind::file;
        const bool unreadable = read<std::uint8_t>() != 0;
        const auto size = read<std::int64_t>();
        const auto smallSize = read<std::int64_t>();
        const auto smallCount = read<std::int32_t>();
        const auto itemCount = read<std::int32_t>();
        const auto childCount = read<std::uint32_t>();
        const std::string_view name = text(read<std::uint32_t>());

        if (!safeName(name, !parent) || depth > maxDepth)
            ok_ = false;
        FSNode* n = tree.makeNode(name, size, kind, parent);
        n->setSmall(smallSize, smallCount);
        n->setItemCount(itemCount);
        n->setUnreadable(unreadable);
        if (!parent) {
            const std::string_view title = text(read<std::uint32_t>());
            if (!title.empty())
                tree.setTitle(n, QString::fromUtf8(title.data(), qsizetype(title.size())));
        }
        if (!ok_ || childCount > maxChildren) {
            ok_ = false;
            return n;
        }
        // Every record takes at least 34 bytes: a count the rest of the file cannot hold is
        // refused before anything is set aside for it.
        if (childCount > (bytes_.size() - pos_) / 34) {
            ok_ = false;
            return n;
        }
        // A failed read leaves slots unfilled, but then the whole tree is thrown away.
        for (FSNode*& child : tree.makeChildren(n, childCount)) {
            if (!ok_)
                break;
            child = node(tree, n, depth + 1);
        }
        return n;
    }

    void skip(std::size_t bytes) { pos_ += bytes; }

private:
    bool take(std::size_t width)
    {
        if (!ok_ || width > bytes_.size() - pos_) {
            ok_ = false;
            return false;
        }
        return true;
    }

    template <typename T>
    T read()
    {
        if (!take(sizeof(T)))
            return T(0);
        T value = qFromLittleEndian<T>(bytes_.data() + pos_);
        pos_ += sizeof(T);
        return value;
    }

    // The raw bytes of a text; names keep their bytes, titles are decoded by the caller.
    std::string_view text(std::uint32_t length)
    {
        if (!take(length))
            return {};
        std::string_view view(reinterpret_cast<const char*>(bytes_.data() + pos_), length);
        pos_ += length;
        return view;
    }

    std::span<const std::byte> bytes_;
    std::size_t pos_ = 0;
    bool ok_ = true;
};

} // namespace

QByteArray encode(const FSNode& root)
{
    QByteArray into;
    into.reserve(1 << 20);
    put(into, magic);
    write(root, into);
    return into;
}

std::shared_ptr<FSTree> decode(std::span<const std::byte> bytes)
{
    if (bytes.size() < 4 || qFromLittleEndian<std::uint32_t>(bytes.data()) != magic)
        return nullptr;
    Reader reader(bytes);
    reader.skip(4);
    auto tree = FSTree::make();
    tree->setRoot(reader.node(*tree, nullptr, 0));
    if (!reader.ok())
        return nullptr;
    return tree;
}

} // namespace ScanFile
