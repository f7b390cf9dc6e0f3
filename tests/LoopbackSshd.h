#pragma once
// A real sshd on a free loopback port, for one test: its own host key, one authorized key,
// the remote PATH the test chooses, and an `ssh` on this process's PATH that uses them (as an
// alias "orbitest"). Root only: sshd must switch to the user it logs in.

#include "NativeCommand.h"
#include "TempTree.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>

class LoopbackSshd {
public:
    static bool possible() { return ::geteuid() == 0 && ::access("/usr/sbin/sshd", X_OK) == 0 && ::access("/usr/bin/ssh", X_OK) == 0; }

    // `remotePath`: the PATH of the server's shell.
    explicit LoopbackSshd(const std::string& remotePath)
    {
        port_ = freePort();
        runNative({"ssh-keygen", "-q", "-t", "ed25519", "-N", "", "-f", dir_.at("host_key")});
        runNative({"ssh-keygen", "-q", "-t", "ed25519", "-N", "", "-f", dir_.at("client_key")});
        ::mkdir("/run/sshd", 0755);
        std::ifstream clientPub(dir_.at("client_key.pub")), hostPub(dir_.at("host_key.pub"));
        const std::string clientKey((std::istreambuf_iterator<char>(clientPub)), {});
        hostKey_ = std::string((std::istreambuf_iterator<char>(hostPub)), {});
        std::ofstream(dir_.at("authorized_keys")) << clientKey;
        std::ofstream(dir_.at("sshd_config"))
            << "Port " << port_ << "\nListenAddress 127.0.0.1\nHostKey " << dir_.at("host_key")
            << "\nPidFile " << dir_.at("sshd.pid") << "\nAuthorizedKeysFile " << dir_.at("authorized_keys")
            << "\nStrictModes no\nUsePAM no\nPasswordAuthentication no\nKbdInteractiveAuthentication no"
            << "\nPermitRootLogin prohibit-password\nLogLevel FATAL\nSetEnv PATH=" << remotePath << "\n";
        trustHostKey(hostKey_);
        std::ofstream(dir_.at("ssh_config"))
            << "Host orbitest\n  HostName 127.0.0.1\n  Port " << port_ << "\n  User root\n  IdentityFile "
            << dir_.at("client_key") << "\n  IdentitiesOnly yes\n  UserKnownHostsFile " << dir_.at("known_hosts")
            << "\n  GlobalKnownHostsFile /dev/null\n  StrictHostKeyChecking ask\n  LogLevel ERROR\n";
        dir_.folder("bin");
        std::ofstream(dir_.at("bin/ssh")) << "#!/bin/sh\nexec /usr/bin/ssh -F '" << dir_.at("ssh_config") << "' \"$@\"\n";
        ::chmod(dir_.at("bin/ssh").c_str(), 0755);
        start();
        oldPath_ = std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin";
        ::setenv("PATH", (dir_.at("bin") + ":" + oldPath_).c_str(), 1);
    }
    ~LoopbackSshd()
    {
        ::setenv("PATH", oldPath_.c_str(), 1);
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }

    int port() const { return port_; }
    // The folder holding the `ssh` that reaches this server, for a child's PATH.
    std::string clientBin() const { return dir_.at("bin"); }
    // Replaces what the client knows of the server's key.
    void trustHostKey(const std::string& publicKey) const
    {
        std::ofstream(dir_.at("known_hosts")) << "[127.0.0.1]:" << port_ << " " << publicKey;
    }
    // A host key of another machine.
    std::string otherHostKey() const
    {
        runNative({"ssh-keygen", "-q", "-t", "ed25519", "-N", "", "-f", dir_.at("other_key")});
        std::ifstream in(dir_.at("other_key.pub"));
        return std::string((std::istreambuf_iterator<char>(in)), {});
    }
    bool running() const { return pid_ > 0; }

private:
    static int freePort()
    {
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t n = sizeof a;
        ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &n);
        ::close(s);
        return ntohs(a.sin_port);
    }

    void start()
    {
        const std::string config = dir_.at("sshd_config");
        pid_ = ::fork();
        if (pid_ == 0) {
            ::execl("/usr/sbin/sshd", "/usr/sbin/sshd", "-D", "-e", "-f", config.c_str(), nullptr);
            ::_exit(127);
        }
        // Up once it accepts a connection; bounded, and a failure shows as failed scans.
        for (int i = 0; i < 250; ++i) {
            const int s = ::socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in a{};
            a.sin_family = AF_INET;
            a.sin_port = htons(std::uint16_t(port_));
            a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            const bool up = ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
            ::close(s);
            if (up)
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

    TempTree dir_;
    int port_ = 0;
    pid_t pid_ = -1;
    std::string hostKey_;
    std::string oldPath_;
};
