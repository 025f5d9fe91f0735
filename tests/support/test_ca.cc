/*
 * Runs the openssl command-line tool to make a short-lived certificate authority and a server
 * certificate in a temporary folder. The first call to Get constructs the one Authority, whose
 * steps depend on each other: the CA key and certificate, then the server key and request, then
 * the signing that uses both. A failed step throws out of Get, and the next call tries again from
 * the start.
 */
#include "tests/support/test_ca.h"

#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include "tests/support/temp_dir.h"

namespace test_support {
namespace {

void RunOpenssl(const std::vector<std::string>& args) {
  pid_t pid = fork();
  if (pid == 0) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>("openssl"));
    for (const std::string& a : args)
      argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // Silences the child only; the parent's stderr is untouched.
    freopen("/dev/null", "w", stderr);
    execvp("openssl", argv.data());
    // Reached only if execvp failed. _exit skips the exit handlers and stdio buffers copied from
    // the parent.
    _exit(127);
  }
  int status = 0;
  // A failed fork, a death by signal and a non-zero exit all throw, naming the subcommand, as in
  // "openssl failed: req".
  if (pid < 0 || waitpid(pid, &status, 0) < 0 || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0)
    throw std::runtime_error("openssl failed: " + args.front());
}

struct Authority {
  // Owns the folder that the paths in `files` point into, so they hold only while this object
  // lives.
  TempDir dir;
  TestCa files;

  Authority() {
    files.ca_file = dir.Path("ca.pem");
    files.cert_file = dir.Path("server.pem");
    files.key_file = dir.Path("server.key");
    const std::string ca_key = dir.Path("ca.key");
    const std::string csr = dir.Path("server.csr");
    const std::string ext = dir.Path("server.ext");
    // Clients match the host they connect to against subjectAltName, so both the address and the
    // name are listed.
    WriteFile(ext,
              "basicConstraints=CA:FALSE\n"
              "keyUsage=digitalSignature,keyEncipherment\n"
              "extendedKeyUsage=serverAuth\n"
              "subjectAltName=IP:127.0.0.1,DNS:localhost\n");
    // Shared by both keys. "-nodes" leaves them unencrypted, so openssl asks for no passphrase.
    const std::vector<std::string> ec_key = {"-newkey", "ec", "-pkeyopt",
                                             "ec_paramgen_curve:prime256v1", "-nodes"};
    std::vector<std::string> ca = {"req", "-x509", "-days", "2", "-subj", "/CN=Test CA",
                                   "-keyout", ca_key, "-out", files.ca_file,
                                   "-addext", "basicConstraints=critical,CA:TRUE",
                                   "-addext", "keyUsage=critical,keyCertSign,cRLSign"};
    // Inserted after "req" and "-x509", because the subcommand must stay first.
    ca.insert(ca.begin() + 2, ec_key.begin(), ec_key.end());
    RunOpenssl(ca);
    std::vector<std::string> req = {"req", "-subj", "/CN=127.0.0.1", "-keyout",
                                    files.key_file, "-out", csr};
    req.insert(req.begin() + 1, ec_key.begin(), ec_key.end());
    RunOpenssl(req);
    RunOpenssl({"x509", "-req", "-in", csr, "-CA", files.ca_file, "-CAkey", ca_key,
                "-CAcreateserial", "-days", "2", "-extfile", ext, "-out", files.cert_file});
  }
};

}  // namespace

const TestCa& TestCa::Get() {
  // A function-local static is built once, even when several threads make the first call together.
  static const Authority authority;
  return authority.files;
}

}  // namespace test_support
