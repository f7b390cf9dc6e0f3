#include "Model/tree/Search.h"

#include <QStringList>

#include <tbb/enumerable_thread_specific.h>
#include <tbb/parallel_sort.h>
#include <tbb/task_group.h>

#include <algorithm>
#include <atomic>
#include <unordered_set>

namespace {

char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

bool isContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

bool containsFolded(std::string_view name, std::string_view needle)
{
    if (needle.size() > name.size())
        return false;
    const char first = needle.front();
    for (std::size_t i = 0; i + needle.size() <= name.size(); ++i) {
        if (lowerAscii(name[i]) != first)
            continue;
        std::size_t k = 1;
        while (k < needle.size() && lowerAscii(name[i + k]) == needle[k])
            ++k;
        if (k == needle.size())
            return true;
    }
    return false;
}

// A shell pattern of `*` and `?` over the whole name; `?` takes one character, whatever
// number of bytes it spells in UTF-8. Iterative, with one point to go back to per `*`.
bool globFolded(std::string_view name, std::string_view pattern)
{
    std::size_t n = 0, p = 0;
    std::size_t starP = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (p < pattern.size() && pattern[p] == '?') {
            ++p;
            ++n;
            while (n < name.size() && isContinuation(name[n]))
                ++n;
        } else if (p < pattern.size() && pattern[p] == lowerAscii(name[n])) {
            ++p;
            ++n;
        } else if (starP != std::string_view::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

std::string foldAscii(const QByteArray& utf8)
{
    std::string folded(utf8.constData(), std::size_t(utf8.size()));
    for (char& c : folded)
        c = lowerAscii(c);
    return folded;
}

} // namespace

NameMatcher::NameMatcher(const QString& text)
{
    kind_ = text.contains(u'*') || text.contains(u'?') ? Kind::pattern : Kind::part;
    for (QChar c : text)
        ascii_ = ascii_ && c.unicode() < 0x80;
    folded_ = text.toCaseFolded();
    needle_ = foldAscii((ascii_ ? text : folded_).toUtf8());
}

bool NameMatcher::matches(std::string_view name) const
{
    if (needle_.empty())
        return false;
    if (ascii_)
        return kind_ == Kind::part ? containsFolded(name, needle_) : globFolded(name, needle_);
    // ASCII folds only to ASCII: a name of ASCII alone cannot hold the text's other letters.
    // Most names are such, and need no decoding.
    if (kind_ == Kind::part && std::none_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
        return false;
    // Letters beyond ASCII fold only as text; a byte that is not UTF-8 becomes U+FFFD.
    const QString folded = QString::fromUtf8(name.data(), qsizetype(name.size())).toCaseFolded();
    if (kind_ == Kind::part)
        return folded.contains(folded_);
    const QByteArray bytes = folded.toUtf8();
    return globFolded(std::string_view(bytes.constData(), std::size_t(bytes.size())), needle_);
}

bool SearchMatches::contains(const FSNode* node) const
{
    return std::binary_search(sorted.begin(), sorted.end(), node);
}

namespace {

// One search over a tree, its folders shared out between threads.
struct Walk {
    // A folder holding more items than this is searched as a task of its own.
    static constexpr std::int32_t taskItems = 20'000;

    const NameMatcher& matcher;
    const std::unordered_set<const FSNode*>& skipped;
    tbb::task_group& tasks;
    tbb::enumerable_thread_specific<std::vector<FSNode*>>& found;
    const ShapeLock* yieldTo = nullptr;
    std::atomic<bool> gaveWay = false;

    // Depth first with an explicit stack: a deep tree must not become deep recursion.
    void below(const FSNode* top)
    {
        std::vector<FSNode*>& out = found.local();
        std::vector<const FSNode*> stack{top};
        while (!stack.empty()) {
            if (yieldTo && (gaveWay.load(std::memory_order_relaxed) || yieldTo->changeWaiting())) {
                gaveWay = true;
                return;
            }
            const FSNode* node = stack.back();
            stack.pop_back();
            for (FSNode* child : node->children()) {
                if (child->kind() == FSNode::Kind::hidden || (!skipped.empty() && skipped.count(child)))
                    continue;
                if (matcher.matches(child->rawName()))
                    out.push_back(child);
                if (child->children().empty())
                    continue;
                if (child->itemCount() > taskItems)
                    tasks.run([this, child] { below(child); });
                else
                    stack.push_back(child);
            }
        }
    }
};

} // namespace

namespace {

std::optional<SearchMatches> searchGivingWay(const FSNode& root, const NameMatcher& matcher,
                                             std::span<FSNode* const> collected, const ShapeLock* yieldTo)
{
    SearchMatches found;
    if (matcher.empty())
        return found;
    const std::unordered_set<const FSNode*> skipped(collected.begin(), collected.end());
    tbb::task_group tasks;
    tbb::enumerable_thread_specific<std::vector<FSNode*>> perThread;
    Walk walk{matcher, skipped, tasks, perThread, yieldTo};
    tasks.run_and_wait([&walk, &root] { walk.below(&root); });
    if (walk.gaveWay)
        return std::nullopt;
    // Sorted with their sizes beside them: reading each node's size at every comparison
    // would wait on memory, and a short text matches half a million names. Threads find in
    // no fixed order: equal sizes go by where the nodes lie, which is fixed.
    std::vector<std::pair<std::int64_t, FSNode*>> bySize;
    for (const std::vector<FSNode*>& part : perThread)
        for (FSNode* n : part)
            bySize.emplace_back(-n->size(), n);
    tbb::parallel_sort(bySize.begin(), bySize.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first < b.first : std::less<const FSNode*>()(a.second, b.second);
    });
    found.nodes.reserve(bySize.size());
    for (const auto& [size, node] : bySize)
        found.nodes.push_back(node);
    found.sorted.assign(found.nodes.begin(), found.nodes.end());
    tbb::parallel_sort(found.sorted.begin(), found.sorted.end());
    return found;
}

} // namespace

SearchMatches search(const FSNode& root, const NameMatcher& matcher, std::span<FSNode* const> collected)
{
    return *searchGivingWay(root, matcher, collected, nullptr);
}

std::optional<SearchMatches> search(const FSNode& root, const NameMatcher& matcher, std::span<FSNode* const> collected,
                                    const ShapeLock& yieldTo)
{
    return searchGivingWay(root, matcher, collected, &yieldTo);
}

QString pathBelow(const FSNode* node, const FSNode* root)
{
    QStringList parts;
    for (const FSNode* n = node; n && n != root; n = n->parent())
        parts.prepend(n->name());
    return parts.join(u'/');
}
