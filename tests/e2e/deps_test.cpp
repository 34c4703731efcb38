// scripts/deps with stand-ins for dpkg-query and apt-get: it installs only what is
// missing, without recommendations or upgrades, says one line a package group, keeps
// apt's output in its log unless the install fails, and reads stale package lists anew.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "run.h"
#include "support/tempdir.h"

namespace {

// A machine for scripts/deps: the packages in the file "missing" are not installed,
// every other one is. apt-get writes each call to "calls"; an install fails while
// "stale" exists (update removes it) or when "broken" exists.
class Deps : public ::testing::Test {
  protected:
    void SetUp() override {
        stub("dpkg-query", R"(for last; do :; done
grep -qx -- "$last" "$STUB/missing" && exit 1
printf 'install ok installed')");
        stub("apt-get", R"(echo "$*" >> "$STUB/calls"
echo "Reading package lists..."
case " $* " in
  *" update "*) rm -f "$STUB/stale"; exit 0 ;;
esac
if [ -e "$STUB/stale" ] || [ -e "$STUB/broken" ]; then
  echo "E: Unable to locate package"; exit 100
fi
for p; do grep -vx -- "$p" "$STUB/missing" > "$STUB/left"; mv "$STUB/left" "$STUB/missing"; done)");
        stub("sudo", R"(exec "$@")");
        dir.write("missing", "");
    }

    void stub(const std::string& name, const std::string& body) {
        std::string path = dir.write(name, "#!/bin/sh\n" + body + "\n");
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    }

    e2e::Run deps(const std::string& task) {
        return e2e::runProgram({std::string(TARVO_SOURCE) + "/scripts/deps", task},
                               {{"PATH", dir.path + ":" + std::getenv("PATH")},
                                {"STUB", dir.path},
                                {"TARVO_DEPS_LOG", dir.path + "/deps.log"}});
    }

    std::vector<std::string> calls() const {
        std::istringstream in(dir.read("calls"));
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    TempDir dir;
};

const std::string kApt = "-q -y -o Dpkg::Use-Pty=0 ";
const std::string kInstall = kApt + "install --no-install-recommends --no-upgrade ";

TEST_F(Deps, InstallsOnlyWhatIsMissingWithOneLineAGroup) {
    dir.write("missing", "libpng-dev\nfonts-liberation\nxdotool\n");
    e2e::Run run = deps("build");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "scripts/deps: libraries: installing libpng-dev ... done\n"
                       "scripts/deps: fonts: installing fonts-liberation ... done\n");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(calls(),
              (std::vector<std::string>{kInstall + "libpng-dev", kInstall + "fonts-liberation"}));
    EXPECT_NE(dir.read("deps.log").find("Reading package lists"), std::string::npos);

    // Now only the test tools' group is missing; once installed, nothing is.
    run = deps("test");
    EXPECT_EQ(run.out, "scripts/deps: virtual display: installing xdotool ... done\n");
    run = deps("test");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(calls().size(), 3u);
}

TEST_F(Deps, StalePackageListsAreReadAnewOnce) {
    dir.write("missing", "cmake\nfonts-liberation\n");
    dir.write("stale", "");
    e2e::Run run = deps("build");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "scripts/deps: build tools: installing cmake ... done\n"
                       "scripts/deps: fonts: installing fonts-liberation ... done\n");
    EXPECT_EQ(calls(),
              (std::vector<std::string>{kInstall + "cmake", kApt + "update", kInstall + "cmake",
                                        kInstall + "fonts-liberation"}));
}

TEST_F(Deps, AFailedInstallShowsAptsLogAndFails) {
    dir.write("missing", "qemu-user\n");
    dir.write("broken", "");
    e2e::Run run = deps("cross");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out,
              "scripts/deps: emulator and test sources: installing qemu-user ... failed\n");
    EXPECT_NE(run.err.find("apt-get could not install qemu-user"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("E: Unable to locate package"), std::string::npos) << run.err;
    EXPECT_EQ(calls(), (std::vector<std::string>{kInstall + "qemu-user", kApt + "update",
                                                 kInstall + "qemu-user"}));
}

TEST_F(Deps, AnUnknownTaskIsRefused) {
    e2e::Run run = deps("everything");
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("usage: scripts/deps build|test|play|fuzz|cross|bench"),
              std::string::npos);
    EXPECT_TRUE(calls().empty());
}

} // namespace
