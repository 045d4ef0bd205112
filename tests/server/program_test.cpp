// The program itself: its options, where it says it listens, how it ends.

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
    std::istringstream words("--listen 127.0.0.1:0 --data /d --public-url https://radio.example.org/ --token-lifetime "
                             "30,5 --no-demo --throttle 9000 --fail search=5096,3 --fail getPlaylist=5000 --smtp "
                             "smtp://mail:25 --smtp-login /login --outbox /out --die-with-parent --maintenance");
    const auto parsed = parseOptions({std::istream_iterator<std::string>(words), {}});
    const auto *options = std::get_if<ServerOptions>(&parsed);
    ASSERT_TRUE(options) << std::get<std::string>(parsed);
    EXPECT_EQ(options->listen.host, "127.0.0.1");
    EXPECT_EQ(options->listen.port, 0);
    EXPECT_EQ(options->dataDirectory, "/d");
    EXPECT_EQ(options->listen.publicUrl, "https://radio.example.org");
    EXPECT_EQ(options->lifetimes.partnerSeconds, 30);
    EXPECT_EQ(options->lifetimes.userSeconds, 5);
    EXPECT_FALSE(options->hasDemo);
    EXPECT_EQ(options->listen.throttleBytesPerSecond, 9000);
    ASSERT_EQ(options->failures.size(), 2u);
    EXPECT_EQ(options->failures[0].times, 3);
    EXPECT_EQ(options->failures[1].code, 5000);
    EXPECT_EQ(options->smtp, "smtp://mail:25");
    EXPECT_EQ(options->smtpLogin, "/login");
    EXPECT_EQ(options->outbox, "/out");
    EXPECT_TRUE(options->diesWithParent);
    EXPECT_TRUE(options->isUnderMaintenance);
}

TEST(OptionsTest, WhatMakesNoSenseIsRefused)
{
    const std::vector<std::vector<std::string>> cases = {
        {"--bogus"},
        {"extra"},
        {"--listen"},
        {"--listen", "127.0.0.1"},
        {"--listen", "127.0.0.1:x"},
        {"--listen", "127.0.0.1:70000"},
        {"--listen", "::1:80"},
        {"--listen", "0.0.0.0:80"}, // beyond this machine, in the clear
        {"--listen", "radio.local:80"},
        {"--tls-cert", "c.pem"},
        {"--public-url", "ftp://x"},
        {"--token-lifetime", "30"},
        {"--token-lifetime", "0,5"},
        {"--fail", "noSuchFunction=5000"},
        {"--fail", "search"},
        {"--throttle", "0"},
        {"--smtp", "smtp://user:secret@mail"},
        {"--data", ""},
    };
    for (const auto &arguments : cases)
        EXPECT_TRUE(std::holds_alternative<std::string>(parseOptions(arguments)))
            << arguments.front() << arguments.back();
    EXPECT_TRUE(std::holds_alternative<ServerOptions>(parseOptions({"--listen", "0.0.0.0:80", "--insecure-lan"})));
    EXPECT_TRUE(std::holds_alternative<ServerOptions>(parseOptions({"--listen", "[::1]:80"})));
    EXPECT_TRUE(std::holds_alternative<ServerOptions>(
        parseOptions({"--listen", "0.0.0.0:80", "--tls-cert", "c", "--tls-key", "k"})));
}

// A child with its output in a pipe; ends with the test.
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
    std::string data() const { return (m_directory.path() / "data").string(); }
    TemporaryDirectory m_directory;
};

TEST_F(ProgramTest, SaysWhereItListensAnswersAndEndsCleanlyOnBothSignals)
{
    for (const int number : {SIGTERM, SIGINT}) {
        Child server({"--listen", "127.0.0.1:0", "--data", data(), "--no-demo"});
        const std::string line = server.line();
        const std::string start = "velmora-server listening on http://127.0.0.1:";
        ASSERT_TRUE(line.starts_with(start)) << line;
        httplib::Client client("127.0.0.1", std::stoi(line.substr(start.size())));
        client.set_keep_alive(true);
        const auto answer = client.Get("/health");
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, 200);
        const auto begin = std::chrono::steady_clock::now();
        server.signal(number);
        EXPECT_EQ(server.exitCode(), 0);
        EXPECT_LT(std::chrono::steady_clock::now() - begin, 2s);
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
    Child first({"--listen", "127.0.0.1:0", "--data", data(), "--no-demo"});
    const std::string line = first.line();
    const std::string port = line.substr(line.rfind(':') + 1);
    const auto begin = std::chrono::steady_clock::now();
    Child second({"--listen", "127.0.0.1:" + port, "--data", data() + "2"});
    EXPECT_EQ(second.exitCode(), 1);
    EXPECT_LT(std::chrono::steady_clock::now() - begin, 5s);
    EXPECT_NE(second.line().find("cannot listen on 127.0.0.1 port " + port), std::string::npos);
}

TEST_F(ProgramTest, ANewerDatabaseIsRefusedInOneLine)
{
    {
        const Store store((std::filesystem::create_directory(data()), std::filesystem::path(data()) / "velmora.db"));
    }
    Database(std::filesystem::path(data()) / "velmora.db").execute("PRAGMA user_version = 99");
    Child server({"--listen", "127.0.0.1:0", "--data", data(), "--no-demo"});
    EXPECT_NE(server.line().find("version 99"), std::string::npos);
    EXPECT_EQ(server.exitCode(), 1);
}

TEST_F(ProgramTest, TheFirstStartMakesTheDemoAccountAndItsMusicWhileItAnswers)
{
    Child server({"--listen", "127.0.0.1:0", "--data", data()});
    std::string line = server.line();
    while (!line.empty() && !line.starts_with("velmora-server listening"))
        line = server.line();
    httplib::Client client("127.0.0.1", std::stoi(line.substr(line.rfind(':') + 1)));
    client.set_read_timeout(60s);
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
        const auto answer =
            client.Post(("/v1/" + function).c_str(), httplib::Headers{{"Authorization", "Bearer " + token}},
                        parameters.dump(), "application/json");
        return answer ? json::parse(answer->body).value("data", json::object()) : json::object();
    };
    const json partner = call("partnerLogin", {{"deviceKey", randomToken()}}, "");
    const json user = call("userLogin", {{"loginType", "user"}, {"userName", userName}, {"password", secret}},
                           partner.value("partnerToken", ""));
    const json stations = call("getStationList", json::object(), user.value("userToken", "")).at("stations");
    ASSERT_GE(stations.size(), 7u);
    EXPECT_EQ(std::count_if(stations.begin(), stations.end(), [](const json &s) { return s.at("isShared") == true; }),
              1);

    // The line of the first track comes when its file is there.
    do {
        line = server.line();
    } while (!line.empty() && !line.starts_with("demo catalogue: 1 of "));
    ASSERT_FALSE(line.empty());
    const json list = call("getPlaylist", {{"stationToken", stations[0]["stationToken"]}}, user.value("userToken", ""));
    const std::string url = list.at("entries").at(0).at("track").at("audioUrl");
    const auto audio = client.Get(url.substr(url.find("/media")).c_str());
    ASSERT_TRUE(audio);
    EXPECT_EQ(audio->body.substr(0, 4), "fLaC");

    // In the middle of making the next one it still ends at once.
    const auto begin = std::chrono::steady_clock::now();
    server.signal(SIGTERM);
    EXPECT_EQ(server.exitCode(), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - begin, 3s);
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
    Account account;
    const size_t end = first.find('\n');
    EXPECT_EQ(
        service.accounts.login(first.substr(0, end), first.substr(end + 1, first.size() - end - 2), "x", &account),
        LoginResult::done);
}

} // namespace
} // namespace velmora::server
