/*
 * Maps the errno of a failed read to a reason, words that reason for the user, and collects
 * unreadable folders up to a cap. A list grows by single calls to add, or is rebuilt whole by
 * fromTree, which has only the tree to go by and so gives no reasons.
 */
#include "Model/walk/Unreadable.h"

#include "Model/tree/FSNode.h"

#include <QCoreApplication>

#include <cerrno>

UnreadableFolder::Reason UnreadableFolder::fromErrno(int error)
{
    switch (error) {
    case EACCES:
    case EPERM:
        return Reason::permission;
    case EIO:
        return Reason::ioError;
    case ENOENT:
    case ENOTDIR:
        return Reason::vanished;
    case EMFILE:
    case ENFILE:
        return Reason::tooManyOpen;
    default:
        return Reason::unknown;
    }
}

QString UnreadableFolder::why() const
{
    switch (reason) {
    case Reason::permission: return QCoreApplication::translate("Unreadable", "permission denied");
    case Reason::ioError: return QCoreApplication::translate("Unreadable", "input/output error");
    case Reason::vanished: return QCoreApplication::translate("Unreadable", "vanished during the scan");
    case Reason::tooManyOpen: return QCoreApplication::translate("Unreadable", "too many open files");
    case Reason::unknown: break;
    }
    // The unknown reason breaks out of the switch to land here; with no default case, a compiler
    // can warn about a reason added without words.
    return QCoreApplication::translate("Unreadable", "could not be read");
}

void UnreadableFolders::add(UnreadableFolder folder)
{
    if (listed.size() < cap)
        listed.push_back(std::move(folder));
    else
        ++omitted;
}

UnreadableFolders UnreadableFolders::fromTree(const FSNode* root)
{
    UnreadableFolders out;
    if (!root)
        return out;
    std::vector<const FSNode*> stack{root};
    while (!stack.empty()) {
        const FSNode* n = stack.back();
        stack.pop_back();
        if (n->unreadable())
            out.add({n->nativePath(), UnreadableFolder::Reason::unknown});
        // Pushed last to first, so that the first child is popped first: parents come before their
        // children, in tree order.
        const auto children = n->children();
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            if ((*it)->isDir() || (*it)->unreadable())   // an entry that could not be examined, too
                stack.push_back(*it);
    }
    return out;
}
