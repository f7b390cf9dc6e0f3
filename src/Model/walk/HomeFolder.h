#pragma once

// Settings and saved scans live under the home folder. With HOME unset or empty Qt would
// put them under "/" ("/.local/share/..."); the password database names the real home.
// Sets HOME from it then; call before Qt reads the environment.
void ensureHome();
