#pragma once

#include "Model/tree/FSNode.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// What a name is matched against: a case-insensitive part of it, or, when the text holds
// `*` or `?`, a shell pattern for the whole name. Names are matched as their bytes, so a
// name that is not UTF-8 is still found by the parts of it that are.
class NameMatcher {
public:
    explicit NameMatcher(const QString& text);

    bool empty() const { return needle_.empty(); }
    bool matches(std::string_view name) const;

private:
    enum class Kind { part, pattern };
    Kind kind_ = Kind::part;
    std::string needle_;   // UTF-8, ASCII letters in lower case
    bool ascii_ = true;    // folding ASCII letters is then all the case-insensitivity there is
    QString folded_;       // the text case-folded, for the rare query beyond ASCII
};

// The items whose names match, largest first (equal sizes in a fixed order).
struct SearchMatches {
    std::vector<FSNode*> nodes;
    // Whether `node` is one of them.
    bool contains(const FSNode* node) const;

    // The same nodes ordered by address, for `contains`.
    std::vector<const FSNode*> sorted;
};

// Every node below `root` whose name `matcher` takes, leaving out hidden space and the
// `collected` items with all they hold. The root itself is the scan, not a find. Big
// folders are searched in parallel.
SearchMatches search(const FSNode& root, const NameMatcher& matcher, std::span<FSNode* const> collected);
// The same, read under `yieldTo` held shared: nothing when a change of the tree waited and
// the search let go of it part way.
std::optional<SearchMatches> search(const FSNode& root, const NameMatcher& matcher, std::span<FSNode* const> collected,
                                    const ShapeLock& yieldTo);

// `node`'s path below `root` ("Documents/report.pdf"), as text.
QString pathBelow(const FSNode* node, const FSNode* root);
