#pragma once
// The window's program as ssh's askpass helper: the question ssh asks (a password, a
// passphrase, whether to trust an unknown host key) shown as a dialog; the answer printed on
// standard output for ssh, exit status 1 when the user cancels.

#include <QString>

int answerSshQuestion(const QString& question);
