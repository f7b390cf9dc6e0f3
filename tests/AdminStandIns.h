#pragma once
// Stand-ins for pkexec in the tests of the scan as administrator.

#include "Model/interchange/PrivilegedRunner.h"

// Its reader streams the start of an export of "/srv/x", then waits: a scan still running.
class Streaming : public Pkexec {
public:
    Streaming() : Pkexec("/bin/true", ORBISIGHT_SCAN_BIN) {}
    Prepared prepare(const std::vector<std::string>&) const override
    {
        StreamChild::Command command;
        command.argv = {"/bin/sh", "-c", "printf '%s' \"$0\"; exec sleep 600",
                        "[1,2,{\"progname\":\"orbisight\"},\n[{\"name\":\"/srv/x\",\"dsize\":4096},\n"
                        "[{\"name\":\"inner\",\"dsize\":4096},\n{\"name\":\"a.bin\",\"dsize\":100000}"};
        return {std::move(command), {}};
    }
};


// Its reader streams a whole export of "/srv/x", as orbisight-scan with root's rights would.
class Finishing : public Pkexec {
public:
    Finishing() : Pkexec("/bin/true", ORBISIGHT_SCAN_BIN) {}
    Prepared prepare(const std::vector<std::string>&) const override
    {
        StreamChild::Command command;
        command.argv = {"/bin/printf", "%s",
                        "[1,2,{\"progname\":\"orbisight\"},\n[{\"name\":\"/srv/x\",\"dsize\":4096,\"dev\":1,\"ino\":2},\n"
                        "[{\"name\":\"lib\",\"dsize\":4096,\"ino\":3},\n{\"name\":\"db.bin\",\"dsize\":30000000,\"ino\":4},\n"
                        "{\"name\":\"log.bin\",\"dsize\":9000000,\"ino\":5}],\n"
                        "[{\"name\":\"root\",\"dsize\":4096,\"ino\":6},\n{\"name\":\"notes.bin\",\"dsize\":12000000,\"ino\":7}],\n"
                        "{\"name\":\"public.bin\",\"dsize\":6000000,\"ino\":8}]]\n"};
        return {std::move(command), {}};
    }
};

// Its reader reports how far its walk has come, as orbisight-scan with root's rights does on
// standard error before its export, then waits: a walk still running.
class Walking : public Pkexec {
public:
    Walking() : Pkexec("/bin/true", ORBISIGHT_SCAN_BIN) {}
    Prepared prepare(const std::vector<std::string>&) const override
    {
        StreamChild::Command command;
        command.argv = {"/bin/sh", "-c", "printf 'starting\\n\\036walked 120 5000000 /srv/x/lib\\n' >&2; exec sleep 600"};
        return {std::move(command), {}};
    }
};

// Runs the scanner as whoever runs the test: the reader streams a real tree, whose items
// can then be collected.
class AsCaller : public Pkexec {
public:
    AsCaller() : Pkexec("/bin/true", ORBISIGHT_SCAN_BIN) {}
    Prepared prepare(const std::vector<std::string>& argv) const override
    {
        StreamChild::Command command;
        command.argv = argv;
        return {std::move(command), {}};
    }
};
