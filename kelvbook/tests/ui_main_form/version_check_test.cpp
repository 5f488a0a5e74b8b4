/*
 * Checks how the main form reacts to a version check, using a real MariaDB server that runs in a
 * private network namespace. The first case starts the server, the later ones share it through one
 * global pointer, and the suite's teardown stops it. A case first fills the version table, then
 * either queries the server directly or lets the form's timer run the check and looks at the
 * status text, the message boxes and the timers. The two cases about a silent server use listening
 * sockets of their own in the same namespace.
 */
#include <fcntl.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QLabel>
#include <QTest>
#include <chrono>
#include <thread>

#include "kelvbook/platform/version_server.h"
#include "kelvbook/platform/web_address.h"
#include "kelvbook/tests/ui_main_form/form_fixture.h"
#include "kelvbook/tests/ui_main_form/version_check_fixture.h"
#include "kelvbook/ui/main_form/home.h"

extern char** environ;

namespace kelvbook::testing {
namespace {

using platform::box_answer;
using platform::version_answer;

// A database server of the test's own, in a network namespace of its own so that the
// fixed port cannot meet another one.
struct test_server {
  // Filled only when the namespace is refused. A later failure in start() leaves it empty, which
  // is how SetUp tells a skip from a failure.
  std::string skip_reason;
  std::string dir;  // one per test process: the cases run side by side
  // Stays at -1 until the server is spawned and returns to it once the process has been reaped.
  pid_t pid = -1;

  static bool loopback_up() {
    // The socket carries no data, it is only a handle for the ioctl calls. The leading colons are
    // needed because the member socket() hides the system call.
    int s = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (s < 0) return false;
    ifreq r{};
    std::strcpy(r.ifr_name, "lo");
    bool ok = ioctl(s, SIOCGIFFLAGS, &r) == 0;
    r.ifr_flags |= IFF_UP;
    ok = ok && ioctl(s, SIOCSIFFLAGS, &r) == 0;
    close(s);
    return ok;
  }

  // Runs a program to its end with input as its standard input and its standard output discarded.
  // The result is the exit code, or -1 when the program could not be started or was ended by a
  // signal.
  static int run(std::vector<std::string> args, const std::string& input = {}) {
    // The pointers lead into the strings of args, so args must not change between here and the
    // spawn.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int pipe_fd[2];
    if (pipe(pipe_fd) != 0) return -1;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, pipe_fd[0], 0);
    // If the child kept its copy of the write end, it would never see the end of its own input and
    // waitpid below would hang.
    posix_spawn_file_actions_addclose(&fa, pipe_fd[1]);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    pid_t p;
    int rc = posix_spawnp(&p, argv[0], &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    close(pipe_fd[0]);
    if (rc != 0) {
      close(pipe_fd[1]);
      return -1;
    }
    // The child is already running and drains the pipe, so a text larger than the pipe's buffer,
    // such as the 10001 rows of the first case, blocks here only until it has been read.
    if (!input.empty()) (void)!write(pipe_fd[1], input.data(), input.size());
    close(pipe_fd[1]);
    int status = 0;
    waitpid(p, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // The path of a Unix socket is limited to about 108 bytes, and dir already takes a good part of
  // that, so the name has to stay short.
  std::string socket() const { return dir + "/s"; }

  // Works as root over the local socket and needs the database that the end of start() creates.
  int sql(const std::string& text) const {
    return run({"mariadb", "--no-defaults", "-uroot", "--socket=" + socket(), "kelvara"}, text);
  }

  // A failed ASSERT returns from this function only, not from the caller, so SetUp has to look at
  // the result for itself.
  void start() {
    // This moves only the calling thread. Child processes and threads created afterwards inherit
    // the namespace, so it must come before the server and any thread that connects to it.
    if (unshare(CLONE_NEWNET) != 0) {
      skip_reason = "no private network namespace can be made here (unshare: " + std::string(strerror(errno)) +
                    "); the version server tests need one for the fixed port 3306";
      return;
    }
    ASSERT_TRUE(loopback_up());
    const char* base = std::getenv("TEST_BINARY_DIR");
    // mkdtemp replaces the six X in place, so pattern holds the real directory name afterwards.
    std::string pattern = std::string(base ? base : "/tmp") + "/server-XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    std::string data = dir + "/data";
    // several test processes set up their servers at the same moment: try again
    int installed = -1;
    for (int attempt = 0; attempt < 5 && installed != 0; ++attempt) {
      // Each attempt starts from nothing, so that the remains of a failed one are not in the way.
      std::filesystem::remove_all(data);
      installed = run({"mariadb-install-db", "--no-defaults", "--auth-root-authentication-method=normal",
                       "--datadir=" + data, "--force", "--user=root"});
      // a pause before the next attempt, longer each time, so that the set-ups drift apart
      if (installed != 0) std::this_thread::sleep_for(std::chrono::milliseconds(300 * (attempt + 1)));
    }
    ASSERT_EQ(installed, 0) << "mariadb-install-db (scripts/install-deps installs it)";
    // MariaDB's programs accept --no-defaults only as the first option; it keeps the machine's own
    // configuration files out of the test.
    std::vector<std::string> args = {"mariadbd",          "--no-defaults",
                                     "--datadir=" + data, "--socket=" + socket(),
                                     "--port=3306",       "--bind-address=127.0.0.1",
                                     "--user=root",       "--skip-log-bin"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    // Not started through run(), which would wait for the server to exit; the pid is kept for
    // kill_server().
    ASSERT_EQ(posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&fa);
    bool ready = false;
    // Up to 300 pauses of 100 ms make the 30 s of the message below, plus the time the client
    // itself takes on each try.
    for (int i = 0; i < 300 && !ready; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      ready = run({"mariadb", "--no-defaults", "-uroot", "--socket=" + socket(), "-e", "select 1"}) == 0;
    }
    ASSERT_TRUE(ready) << "the server did not answer within 30 s";
    ASSERT_EQ(run({"mariadb", "--no-defaults", "-uroot", "--socket=" + socket()},
                  "create database kelvara;\n"
                  "create user 'kelvara'@'127.0.0.1' identified by 'pw';\n"
                  "grant select on kelvara.* to 'kelvara'@'127.0.0.1';\n"
                  "create table kelvara.version (version text, build text, `release` text, ready int);\n"),
              0);
  }

  // The server goes first, since it still has files open in the directory that is removed next.
  void stop() {
    kill_server();
    if (!dir.empty()) std::filesystem::remove_all(dir);
  }

  // Asks the server to end and polls for up to 10 s (100 times 100 ms) before killing it. Both
  // ways reap the process and reset pid, so a second call does nothing.
  void kill_server() {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    for (int i = 0; i < 100; ++i) {
      if (waitpid(pid, nullptr, WNOHANG) == pid) return void(pid = -1);
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    pid = -1;
  }
};

test_server* server = nullptr;

// The password must be the one start() gives the account; the other fields keep their defaults.
platform::version_server_settings settings() {
  platform::version_server_settings s;
  s.password = "pw";
  return s;
}

class VersionCheck : public version_form_test {
 protected:
  static void TearDownTestSuite() {
    if (!server) return;
    server->stop();
    delete server;
    server = nullptr;
  }
  void SetUp() override {
    if (!server) {
      // started inside the first case, before any thread, so that a failed start fails it
      server = new test_server;
      server->start();
    }
    if (!server->skip_reason.empty()) GTEST_SKIP() << server->skip_reason;
    // a server that did not start fails every case (a skip is only for a missing namespace)
    ASSERT_GT(server->pid, 0) << "the test's database server did not start";
    version_form_test::SetUp();
  }
  // Replaces the whole table, so no case sees the rows of an earlier one. The values follow the
  // columns version, build, release, ready; an empty string leaves the table empty.
  void rows(const std::string& values) {
    std::string text = "delete from version;\n";
    if (!values.empty()) text += "insert into version values " + values + ";\n";
    ASSERT_EQ(server->sql(text), 0);
  }
  // Hides the base method to add the default settings; without the qualified name it would call
  // itself.
  TForm1& check(const platform::version_server_settings& s = settings()) { return version_form_test::check(s); }
};

TEST_F(VersionCheck, AnswersOfTheTwoQueries) {
  // every case connects and gets an answer: only the two version texts differ
  struct row {
    const char* values;
    const char* released;
    const char* newest;
  };
  // The last column decides what counts as released: in the second set 2.1.0 is ready and 3.0.4 is
  // not, so released is 2.1.0 and newest is 3.0.4.
  const row cases[] = {
      {"('3','0','4',1),('2','9','9',1)", "3.0.4", "3.0.4"},
      {"('2','1','0',1),('3','0','4',0)", "2.1.0", "3.0.4"},
      // an unreleased newer build or release is no release
      {"('3','0','3',1),('3','0','4',0),('3','1','0',0)", "3.0.3", "3.1.0"},
      {"('3','0','5',1)", "3.0.5", "3.0.5"},
      {"('3','00','4',1)", "3.00.4", "3.00.4"},
      // text in the number columns still compares; a NULL build matches no row, and no row
      // answers with empty fields
      {"('x','y','z',1)", "x.y.z", "x.y.z"},
      {"('x',NULL,'y',1)", "..", ".."},
      {"", "..", ".."},
  };
  for (const row& c : cases) {
    SCOPED_TRACE(c.values);
    rows(c.values);
    version_answer a = platform::ask_version_server(settings());
    EXPECT_TRUE(a.connected);
    EXPECT_TRUE(a.answered);
    EXPECT_EQ(a.released, c.released);
    EXPECT_EQ(a.newest, c.newest);
    EXPECT_EQ(a.not_checked, "");
  }
  // many rows: the first row answers
  std::string many = "('3','0','4',1)";
  for (int i = 0; i < 10000; ++i) many += ",('1','" + std::to_string(i) + "','0',1)";
  rows(many);
  EXPECT_EQ(platform::ask_version_server(settings()).released, "3.0.4");
}

TEST_F(VersionCheck, CurrentReleaseIsReportedOnStartScreenAndStatusBar) {
  rows("('3','0','4',1)");
  TForm1& f = check();
  EXPECT_EQ(f.status_text(2), QStringLiteral("   ") + QString::fromStdString(f.settings().texts()[51]));
  EXPECT_EQ(controls_of(f).init_screen1->Label1->text(), QString::fromStdString(f.settings().texts()[51]));
  // After an answer JvTimer1 runs, to move the status on later; after a failed connection it must
  // stay stopped, as a case below checks.
  EXPECT_TRUE(controls_of(f).JvTimer1->isActive());
  EXPECT_TRUE(boxes().empty());
}

TEST_F(VersionCheck, NewerOnlyUnreleasedGivesTheSecondAnswer) {
  rows("('3','0','3',1),('3','0','4',0)");
  TForm1& f = check();
  // The three outcomes side by side: a ready 3.0.4 gives text 51, a ready 3.0.3 with 3.0.4 still
  // waiting gives text 52, and a ready 3.0.5 asks with text 53.
  EXPECT_EQ(f.status_text(2), QStringLiteral("   ") + QString::fromStdString(f.settings().texts()[52]));
}

TEST_F(VersionCheck, NewerReleaseAsksAndOpensThePageOnOk) {
  std::vector<QUrl> opened;
  // Records the address instead of opening a browser. The lambda refers to the local vector, so
  // the opener is reset before the case ends.
  platform::set_web_opener([&](const QUrl& u) {
    opened.push_back(u);
    return true;
  });
  rows("('3','0','5',1)");
  for (box_answer answer : {box_answer::ok, box_answer::no}) {
    opened.clear();
    // The answer has to be queued before the check, because the box comes up while check() is
    // still waiting.
    platform::box_queue::push(answer);
    TForm1& f = check();
    std::vector<platform::shown_box> b = boxes();
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(b[0].text, f.settings().texts()[53]);
    EXPECT_EQ(opened.size(), answer == box_answer::ok ? 1u : 0u);
    EXPECT_EQ(f.status_text(2), QString());
    EXPECT_TRUE(controls_of(f).JvTimer1->isActive());
    // Destroys the form, so the next round starts with a new one; f must not be used after this.
    forms.reset();
  }
  platform::set_web_opener({});
}

TEST_F(VersionCheck, AnEmptyVersionTableAsksTheUpdateQuestionAndTheStatusMovesOn) {
  rows("");
  platform::box_queue::push(box_answer::no);
  TForm1& f = check();
  std::vector<platform::shown_box> b = boxes();
  ASSERT_EQ(b.size(), 1u);
  EXPECT_EQ(b[0].text, f.settings().texts()[53]);
  EXPECT_EQ(f.status_text(2), QString());
  ASSERT_TRUE(controls_of(f).JvTimer1->isActive());
  // Restarted with a short interval so that the case need not wait for the form's own one.
  controls_of(f).JvTimer1->setInterval(10);
  controls_of(f).JvTimer1->start();
  EXPECT_TRUE(
      QTest::qWaitFor([&] { return f.status_text(2) == QString::fromStdString(f.settings().texts()[47]); }, 5000));
}

TEST_F(VersionCheck, ConnectionFailuresGiveTheFailureText) {
  // The table holds a current release, so a connection that worked would give text 51 and not the
  // failure text.
  rows("('3','0','4',1)");
  platform::version_server_settings wrong = settings();
  wrong.password = "nope";
  platform::version_server_settings no_library = settings();
  no_library.client_library = "libkelvara-no-such-client.so.3";
  platform::version_server_settings no_server = settings();
  no_server.host = "127.0.0.2";  // routed to lo, nobody listens
  no_server.port = 3307;
  for (const auto& s : {wrong, no_library, no_server}) {
    TForm1& f = check(s);
    EXPECT_EQ(f.status_text(2), QString::fromStdString(f.settings().texts()[49]));
    EXPECT_FALSE(controls_of(f).JvTimer1->isActive());
    forms.reset();
  }
}

TEST_F(VersionCheck, WindowAnswersWhileTheServerIsSilent) {
  // a server that takes the connection and never speaks: the read time-out ends it
  int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(3308);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  // Nothing ever calls accept: the kernel completes the connection from the backlog, and the
  // client then waits for a greeting that does not come.
  ASSERT_EQ(listen(s, 4), 0);
  platform::version_server_settings silent = settings();
  silent.port = 3308;
  silent.timeout_seconds = 2;
  turn_check_on();
  TForm1& f = start();
  settings_of(f).set_version_server(silent);
  controls_of(f).JvTimer2->setInterval(10);
  controls_of(f).JvTimer2->start();
  // The check must be seen running first, or the wait for its end below could succeed before it
  // has begun.
  ASSERT_TRUE(QTest::qWaitFor([&] { return f.version_check_running(); }, 2000));
  // events are handled while the check waits
  int ticks = 0;
  QTimer t;
  QObject::connect(&t, &QTimer::timeout, [&] { ++ticks; });
  t.start(50);
  QElapsedTimer clock;
  clock.start();
  EXPECT_TRUE(QTest::qWaitFor([&] { return !f.version_check_running(); }, 20000));
  // In a wait of 2 s a 50 ms timer can fire about 40 times; a blocked event loop would leave the
  // count near zero.
  EXPECT_GT(ticks, 5);
  EXPECT_LT(clock.elapsed(), 15000);
  EXPECT_EQ(f.status_text(2), QString::fromStdString(f.settings().texts()[49]));
  close(s);
}

TEST_F(VersionCheck, ClosingDuringACheckIsSafe) {
  int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(3309);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  ASSERT_EQ(listen(s, 4), 0);
  platform::version_server_settings silent = settings();
  silent.port = 3309;
  silent.timeout_seconds = 1;
  TForm1& f = start();
  settings_of(f).set_version_server(silent);
  // The timer's handler is called directly, so the check is under way at the next line without
  // options or a wait.
  f.JvTimer2Timer();
  EXPECT_TRUE(f.version_check_running());
  forms.reset();     // waits for the worker within its time-outs, drops its answer
  QTest::qWait(50);  // a wait that nothing happens: no late answer may reach the closed window
  // The socket stays open until here, since closing it earlier would end the silence that the
  // check is waiting in.
  close(s);
}

}  // namespace
}  // namespace kelvbook::testing
