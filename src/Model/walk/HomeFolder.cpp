/*
 * A non-empty HOME is kept; otherwise the effective user's home replaces it, if the database has
 * one.
 */
#include "Model/walk/HomeFolder.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

void ensureHome()
{
    if (const char* home = std::getenv("HOME"); home && *home)
        return;
    if (const passwd* pw = ::getpwuid(::geteuid()); pw && pw->pw_dir && *pw->pw_dir)
        ::setenv("HOME", pw->pw_dir, 1);
}
