// The program itself: its options, the address that it prints, its end.

#include "server/demoaccount.h"
#include "server/serveroptions.h"
#include "serverfixture.h"

#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace velmora::server {
namespace {

using namespace std::chrono_literals;

TEST(OptionsTest, EveryOptionIsRead)
{
    std::istringstream words(
        "--listen 127.0.0.1:0 --data /d --public-url https://radio.example.org/ --trusted-proxy ::1 --token-lifetime "
        "30,5 --analysis off --music-exclude *.part --loudness -14 --no-demo --demo-tracks 7 --throttle 9000 --fail "
        "search=5096,3 --fail getPlaylist=5000 --smtp "
        "smtp://mail:25 --smtp-login /login --mail-from me@here --outbox /out --die-with-parent --maintenance");
    const auto parsed = parseOptions({std::istream_iterator<std::string>(words), {}});
    const auto *read = std::get_if<ServerOptions>(&parsed);
    ASSERT_TRUE(read) << std::get<std::string>(parsed);
    const auto &[listen, lifetimes] = std::tie(read->listen, read->lifetimes);
    EXPECT_EQ(std::tie(listen.host, listen.port, listen.publicUrl, listen.throttleBytesPerSecond),
              std::tuple("127.0.0.1", 0, "https://radio.example.org", 9000));
    EXPECT_EQ(listen.trustedProxies, std::vector<std::string>{"::1"});
    EXPECT_EQ(std::tie(lifetimes.partnerSeconds, lifetimes.userSeconds), std::tuple(30, 5));
    EXPECT_EQ(std::tie(read->dataDirectory, read->smtp, read->smtpLogin, read->mailFrom, read->outbox),
              std::tuple("/d", "smtp://mail:25", "/login", "me@here", "/out"));
    EXPECT_EQ(read->demoTracksOfStyle, 7);
    EXPECT_TRUE(read->isAnalysed == false && read->loudness == -14.0 && read->musicExcluded.front() == "*.part");
    EXPECT_TRUE(read->hasDemo == false && read->diesWithParent && read->isUnderMaintenance);
    ASSERT_EQ(read->failures.size(), 2u);
    EXPECT_EQ(read->failures[0].times, 3);
    EXPECT_EQ(read->failures[1].code, 5000);
}

TEST(OptionsTest, InvalidOptionsAreRefused)
{
    const auto isTaken = [](const std::string &line) {
        std::istringstream words(line);
        return std::holds_alternative<ServerOptions>(parseOptions({std::istream_iterator<std::string>(words), {}}));
    };
    for (const char *line : {"--bogus",
                             "extra",
                             "--listen",
                             "--listen 127.0.0.1",
                             "--listen 127.0.0.1:x",
                             "--listen 127.0.0.1:70000",
                             "--listen ::1:80",
                             "--listen 0.0.0.0:80" /* beyond this machine, in the clear */,
                             "--listen radio.local:80",
                             "--tls-cert c.pem",
                             "--public-url ftp://x",
                             "--token-lifetime 30",
                             "--token-lifetime 0,5",
                             "--trusted-proxy proxy.local",
                             "--fail noSuchFunction=5000",
                             "--fail search",
                             "--throttle 0",
                             "--smtp smtp://user:secret@mail",
                             "--mail-from me",
                             "--data",
                             "--analysis maybe",
                             "--loudness 3"})
        EXPECT_FALSE(isTaken(line)) << line;
    EXPECT_TRUE(std::holds_alternative<std::string>(parseOptions({"--data", ""})));
    for (const char *line :
         {"--listen 0.0.0.0:80 --insecure-lan", "--listen [::1]:80", "--listen 0.0.0.0:80 --tls-cert c --tls-key k"})
        EXPECT_TRUE(isTaken(line)) << line;
}

// A child process with its output in a pipe; it is ended with the test.
class Child {
public:
    explicit Child(std::vector<std::string> arguments)
    {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0)
            throw std::runtime_error("no pipe");
        arguments.insert(arguments.begin(), VELMORA_SERVER_PROGRAM);
        std::vector<char *> pointers;
        for (std::string &argument : arguments)
            pointers.push_back(argument.data());
        pointers.push_back(nullptr);
        m_pid = ::fork();
        if (m_pid == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            ::dup2(ends[1], STDOUT_FILENO);
            ::dup2(ends[1], STDERR_FILENO);
            ::execv(pointers[0], pointers.data());
            ::_exit(127);
        }
        ::close(ends[1]);
        m_output = ::fdopen(ends[0], "r");
    }
    ~Child()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
        std::fclose(m_output);
    }
    Child(const Child &) = delete;
    Child &operator=(const Child &) = delete;

    // The next line of output; empty at its end.
    std::string line()
    {
        char *buffer = nullptr;
        size_t size = 0;
        const ssize_t length = ::getline(&buffer, &size, m_output);
        std::string text = length > 0 ? std::string(buffer, static_cast<size_t>(length - 1)) : std::string();
        std::free(buffer);
        return text;
    }
    void signal(int number) { ::kill(m_pid, number); }
    int exitCode()
    {
        int status = 0;
        ::waitpid(std::exchange(m_pid, -1), &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    }

private:
    pid_t m_pid = -1;
    FILE *m_output = nullptr;
};

class ProgramTest : public testing::Test {
protected:
    std::string data() const { return (m_directory / "data").string(); }
    // The port that the program prints; 0 when it ends without printing one.
    static int portOf(Child &server)
    {
        std::string line = server.line();
        while (!line.empty() && !line.starts_with("velmora-server listening on http://127.0.0.1:"))
            line = server.line();
        return line.empty() ? 0 : std::stoi(line.substr(line.rfind(':') + 1));
    }
    // Whether it ends with exit code 0 within this time.
    static void expectEnd(Child &server, int number, std::chrono::seconds limit)
    {
        const auto begin = std::chrono::steady_clock::now();
        server.signal(number);
        EXPECT_EQ(server.exitCode(), 0);
        EXPECT_LT(std::chrono::steady_clock::now() - begin, limit);
    }

    const TemporaryDirectory m_directory;
    const std::vector<std::string> m_usual = {"--listen", "127.0.0.1:0", "--data", data(), "--no-demo"};
};

TEST_F(ProgramTest, SaysWhereItListensAnswersAndEndsCleanlyOnBothSignals)
{
    for (const int number : {SIGTERM, SIGINT}) {
        Child server(m_usual);
        HttpClient idle(portOf(server));
        idle.send("GET /health HTTP/1.1\r\nHost: radio\r\n\r\n");
        EXPECT_EQ(idle.receive().status, 200);
        expectEnd(server, number, 2s);
    }
    struct stat status {};
    ASSERT_EQ(::stat(data().c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u);
}

TEST_F(ProgramTest, AnUnknownOptionIsAnsweredWithTheUsageAndExitCode2)
{
    Child server({"--bogus"});
    EXPECT_EQ(server.line(), "velmora-server: unknown option --bogus");
    EXPECT_TRUE(server.line().starts_with("usage:"));
    EXPECT_EQ(server.exitCode(), 2);
}

TEST_F(ProgramTest, APortThatIsTakenIsNamedAtOnceEvenWhileMusicIsBeingMade)
{
    Child first(m_usual);
    const std::string port = std::to_string(portOf(first));
    const auto begin = std::chrono::steady_clock::now();
    Child second({"--listen", "127.0.0.1:" + port, "--data", data() + "2"});
    EXPECT_EQ(second.exitCode(), 1);
    EXPECT_LT(std::chrono::steady_clock::now() - begin, 5s);
    EXPECT_NE(second.line().find("cannot listen on 127.0.0.1 port " + port), std::string::npos);
}

TEST_F(ProgramTest, ANewerDatabaseIsRefusedInOneLine)
{
    std::filesystem::create_directory(data());
    Database(std::filesystem::path(data()) / "velmora.db").execute("PRAGMA user_version = 99");
    Child server(m_usual);
    EXPECT_NE(server.line().find("version 99"), std::string::npos);
    EXPECT_EQ(server.exitCode(), 1);
}

TEST_F(ProgramTest, TheFirstStartMakesTheDemoAccountAndItsMusicWhileItAnswers)
{
    Child server({"--listen", "127.0.0.1:0", "--data", data()});
    const int port = portOf(server);
    const std::filesystem::path file = std::filesystem::path(data()) / "demo-account.txt";
    struct stat status {};
    ASSERT_EQ(::stat(file.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    std::ifstream stream(file);
    std::string userName;
    std::string secret;
    std::getline(stream, userName);
    std::getline(stream, secret);
    EXPECT_EQ(userName, demoUserName);
    EXPECT_GE(secret.size(), 12u);

    const auto call = [&](const std::string &function, const json &parameters, const std::string &token) {
        const HttpAnswer answer =
            httpPost(port, "/v1/" + function, parameters.dump(), {{"Authorization", "Bearer " + token}});
        return json::parse(answer.body).value("data", json::object());
    };
    const json partner = call("partnerLogin", {{"deviceKey", randomToken()}}, "");
    const json user = call("userLogin", {{"loginType", "user"}, {"userName", userName}, {"password", secret}},
                           partner.value("partnerToken", ""));
    const json stations = call("getStationList", json::object(), user.value("userToken", "")).at("stations");
    ASSERT_GE(stations.size(), 7u);
    EXPECT_EQ(std::count_if(stations.begin(), stations.end(), [](const json &s) { return s.at("isShared") == true; }),
              1);

    // The first track's line is printed when its file exists.
    std::string line;
    do {
        line = server.line();
    } while (!line.empty() && !line.starts_with("demo catalogue: 1 of "));
    ASSERT_FALSE(line.empty());
    const json list = call("getPlaylist", {{"stationToken", stations[0]["stationToken"]}}, user.value("userToken", ""));
    const std::string url = list.at("entries").at(0).at("track").at("audioUrl");
    EXPECT_EQ(httpGet(port, url.substr(url.find("/media"))).body.substr(0, 4), "fLaC");

    // It ends at once while the next track is being made.
    expectEnd(server, SIGTERM, 3s);
    std::string log;
    for (line = server.line(); !line.empty(); line = server.line())
        log += line + "\n";
    for (const std::string &secretText : {secret, user.value("userToken", ""), partner.value("partnerToken", "")})
        EXPECT_EQ(log.find(secretText), std::string::npos);
}

TEST_F(ProgramTest, TheDemoAccountIsMadeOnceOnly)
{
    ServiceSettings settings;
    settings.dataDirectory = data();
    settings.passwordCost = {1, 8192};
    StationService service(settings);
    ensureDemoAccount(service);
    const auto content = [&] {
        std::ifstream stream(demoAccountFile(service));
        return std::string(std::istreambuf_iterator<char>(stream), {});
    };
    const std::string first = content();
    ensureDemoAccount(service);
    EXPECT_EQ(content(), first);
    const size_t end = first.find('\n');
    EXPECT_EQ(service.accounts.login(first.substr(0, end), first.substr(end + 1, first.size() - end - 2), "x").result,
              LoginResult::Done);
}

} // namespace
} // namespace velmora::server
