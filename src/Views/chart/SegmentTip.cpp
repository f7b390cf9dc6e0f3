/*
 * Gathers a name, a byte count and an optional change for the hovered target, then joins them into
 * one HTML string; without a focus or a subject the string is empty.
 */
#include "Views/chart/SegmentTip.h"

#include "Model/session/AppModel.h"
#include "Model/tree/Format.h"
#include "Model/tree/SmallerObjects.h"

#include <QCoreApplication>

namespace {

QString shareText(std::int64_t bytes, std::int64_t whole)
{
    // Keeps the division below from a zero or negative divisor.
    if (whole <= 0)
        return QString();
    const double percent = 100.0 * double(bytes) / double(whole);
    // The decimals are chosen before rounding: 30 of 400 bytes gives "7.5 %", 47 of 100 "47 %",
    // but 249 of 2500 (9.96) "10.0 %".
    return percent < 0.1 ? QStringLiteral("under 0.1 %") : QString::number(percent, 'f', percent < 10 ? 1 : 0) + QStringLiteral(" %");
}

} // namespace

QString segmentTip(const AppModel& model, const HoverTarget& target)
{
    const FSNode* focus = model.navigator().focus();
    FSNode* subject = target.subject();
    if (!focus || !subject)
        return QString();
    QString name = subject->displayName();
    std::int64_t bytes = subject->size();
    std::optional<ItemChange> change;
    const ScanChanges& changes = model.changes();
    if (target.kind() == HoverTarget::Kind::smaller) {
        const SmallerObjects::Smaller small = SmallerObjects::of(*subject, *focus);
        // The name stays unescaped here, since it is escaped once for both cases when the tip is
        // put together.
        name = QCoreApplication::translate("SegmentTip", "smaller objects in “%1”").arg(subject->displayName());
        bytes = small.bytes;
        if (changes.shown())
            change = changes.ofSmallItems(subject);
    } else if (changes.shown()) {
        change = changes.of(subject);
    }
    QString tip = QStringLiteral("<b>") + name.toHtmlEscaped() + QStringLiteral("</b><br>") + Fmt::size(bytes);
    // Both arguments go into one arg() call, so a "%1" or "%2" inside a folder's name is not
    // replaced in turn.
    if (target.kind() != HoverTarget::Kind::center)
        tip += QStringLiteral(" · ")
               + QCoreApplication::translate("SegmentTip", "%1 of “%2”", "a share of a folder: 12% of “Music”")
                     .arg(shareText(bytes, focus->size()), focus->displayName().toHtmlEscaped());
    if (changes.shown()) {
        // An absent change and one without a text both read "no change".
        const std::optional<QString> text = change ? changeText(*change) : std::nullopt;
        tip += QStringLiteral("<br>") + (text ? QCoreApplication::translate("SegmentTip", "%1 since the previous scan").arg(*text) : QCoreApplication::translate("SegmentTip", "no change"));
    }
    return tip;
}
