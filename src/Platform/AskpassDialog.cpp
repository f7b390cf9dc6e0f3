/*
 * Puts one question from ssh to the user as a modal dialog and turns the choice into a line on
 * standard output and an exit status, using a button box for host keys and a masked text field for
 * everything else.
 */
#include "Platform/AskpassDialog.h"

#include <QCoreApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

#include <cstdio>

int answerSshQuestion(const QString& question)
{
    // An unknown host key: its fingerprint is in the question, and only "yes" trusts it.
    if (question.contains(QLatin1String("continue connecting"))) {
        QMessageBox box(QMessageBox::Question, QCoreApplication::translate("AskpassDialog", "Unknown server"), question);
        box.setInformativeText(QCoreApplication::translate("AskpassDialog", "Connect only if this fingerprint is the server's own."));
        QPushButton* connect = box.addButton(QCoreApplication::translate("AskpassDialog", "Trust and Connect"), QMessageBox::AcceptRole);
        box.addButton(QMessageBox::Cancel);
        // Pressing Enter without reading picks Cancel, so trusting a key takes a deliberate click.
        box.setDefaultButton(QMessageBox::Cancel);
        box.exec();
        if (box.clickedButton() != static_cast<QAbstractButton*>(connect))
            return 1;
        std::puts("yes");
        return 0;
    }
    bool ok = false;
    const QString answer = QInputDialog::getText(nullptr, QCoreApplication::translate("AskpassDialog", "Scan a Server"), question, QLineEdit::Password, {}, &ok);
    // `ok` separates a cancelled dialog from an empty answer, which is still printed as a bare
    // newline.
    if (!ok)
        return 1;
    std::fputs(answer.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    return 0;
}
