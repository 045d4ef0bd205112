// The program itself: its options, the address that it prints, its end.

#include "server/demoaccount.h"
#include "server/serveroptions.h"
#include "server/store/database.h"
#include "serverfixture.h"
#include "serverprogram.h"
#include "writers.h"

#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <thread>

namespace velmora::server {
namespace {

using namespace std::chrono_literals;

TEST(OptionsTest, EveryOptionIsRead)
{
    std::istringstream words(
        "--listen 127.0.0.1:0 --data /d --public-url https://radio.example.org/ --trusted-proxy ::1 --token-lifetime "
        "30,5 --analysis off --music-exclude *.part --loudness -14 --no-demo --demo-tracks 7 --throttle 9000 --fail "
        "search=5096,3 --fail getPlaylist=5000 --smtp "
        "smtp://mail:25 --smtp-tls require --smtp-ca /ca --smtp-login /login --mail-from me@here --outbox /out "
        "--die-with-parent --maintenance --house --log-format json --drain-seconds 9");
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
    EXPECT_TRUE(read->isSmtpTlsRequired && read->smtpCa == "/ca" && read->task == Task::Serve);
    EXPECT_EQ(read->demoTracksOfStyle, 7);
    EXPECT_EQ(read->reach, Reach::House);
    EXPECT_TRUE(read->isAnalysed == false && read->loudness == -14.0 && read->musicExcluded.front() == "*.part");
    EXPECT_TRUE(read->hasDemo == false && read->diesWithParent && read->isUnderMaintenance);
    EXPECT_EQ(std::tie(read->logFormat, read->drainSeconds), std::tuple(logs::Format::Json, 9));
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
                             "--smtp-tls maybe",
                             "backup",
                             "restore --data /d",
                             "make-owner",
                             "make-owner mira",
                             "--data /d backup /b",
                             "--mail-from me",
                             "--data",
                             "--analysis maybe",
                             "--log-format xml",
                             "--media-accel files=/srv --listen 127.0.0.1:0",
                             "--media-accel /files=srv",
                             "--media-store https://host=/srv --media-store-key /k",
                             "--media-store https://host/bucket=/srv",
                             "--drain-seconds -1",
                             "--loudness 3"})
        EXPECT_FALSE(isTaken(line)) << line;
    EXPECT_TRUE(std::holds_alternative<std::string>(parseOptions({"--data", ""})));
    for (const char *line : {"--listen 0.0.0.0:80 --insecure-lan", "--listen [::1]:80", "--house --listen 0.0.0.0:80",
                             "--listen 0.0.0.0:80 --tls-cert c --tls-key k", "backup /b --data /d", "restore /b"})
        EXPECT_TRUE(isTaken(line)) << line;
}

class ProgramTest : public testing::Test {
protected:
    std::string data() const { return (m_directory / "data").string(); }
    // Whether it ends with exit code 0 within this time.
    static void expectEnd(ServerProgram &server, int number, std::chrono::seconds limit)
    {
        const auto begin = std::chrono::steady_clock::now();
        server.signal(number);
        EXPECT_EQ(server.exitCode(), 0);
        EXPECT_LT(std::chrono::steady_clock::now() - begin, limit);
    }

    const TemporaryDirectory m_directory;
    const std::vector<std::string> m_usual = {"--listen", "127.0.0.1:0", "--data", data(), "--no-demo"};
};

// The first line of a run that ends with this code.
std::string lineOf(std::vector<std::string> arguments, int code)
{
    ServerProgram server(std::move(arguments));
    const std::string line = server.line();
    EXPECT_EQ(server.exitCode(), code) << line;
    return line;
}

TEST_F(ProgramTest, SaysWhereItListensAnswersAndEndsCleanlyOnBothSignals)
{
    for (const int number : {SIGTERM, SIGINT}) {
        ServerProgram server(m_usual);
        HttpClient idle(server.port());
        idle.send("GET /health HTTP/1.1\r\nHost: radio\r\n\r\n");
        EXPECT_EQ(idle.receive().status, 200);
        expectEnd(server, number, 2s);
    }
    struct stat status {};
    ASSERT_EQ(::stat(data().c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u);
}

TEST_F(ProgramTest, TheHouseIsLetInWithACertificateOfTheServicesOwn)
{
    const std::filesystem::path tls = std::filesystem::path(data()) / "tls";
    const auto contents = [&](const char *name) {
        std::ifstream file(tls / name);
        return std::string(std::istreambuf_iterator<char>(file), {});
    };
    std::vector<std::string> options = m_usual;
    options.emplace_back("--house");
    std::string chain;
    for (const bool isFirst : {true, false}) {
        ServerProgram server(options);
        const int port = server.port();
        EXPECT_TRUE(server.line().starts_with("certificate: SHA-256 "));
        HttpClient client(port, {}, HttpClient::Tls::Newest);
        EXPECT_TRUE(client.isEncrypted());
        EXPECT_TRUE(isFirst || chain == contents("chain.pem")) << "browsers keep what they were told of it";
        chain = contents("chain.pem");
        expectEnd(server, SIGTERM, 2s);
    }
    for (const char *key : {"key.pem", "authority-key.pem"}) {
        struct stat status {};
        ASSERT_EQ(::stat((tls / key).c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 0777, 0600u) << key;
    }
    const auto verifies = [&](const std::string &as) {
        return std::system(("openssl verify -CAfile " + (tls / "authority.pem").string() + " " + as + " " +
                            (tls / "chain.pem").string() + " >/dev/null 2>&1")
                               .c_str()) == 0;
    };
    EXPECT_TRUE(verifies("-verify_ip 127.0.0.1") && verifies("-verify_hostname localhost"));
    EXPECT_FALSE(verifies("-verify_hostname elsewhere.example"));
    const std::string authority = contents("authority.pem");
    std::ofstream(tls / "chain.pem") << "damaged";
    std::ofstream(m_directory / "server.conf") << "[house]\nlisten = house\n";
    options.back() = "--config";
    options.push_back((m_directory / "server.conf").string());
    {
        ServerProgram server(options);
        EXPECT_TRUE(HttpClient(server.port(), {}, HttpClient::Tls::Newest).isEncrypted());
        EXPECT_TRUE(verifies("-verify_ip 127.0.0.1")) << "made again";
        EXPECT_EQ(contents("authority.pem"), authority) << "what radios trust stays";
    }
    std::ofstream(m_directory / "server.conf") << "[house]\nlisten = house-unencrypted\n";
    ServerProgram server(options);
    server.port();
    EXPECT_TRUE(server.line().starts_with("NOT ENCRYPTED"));
}

TEST_F(ProgramTest, TheConfigurationFileIsCheckedLineByLineAndTheCommandLineWins)
{
    const std::filesystem::path file = m_directory.path() / "server.conf";
    const auto write = [&](const std::string &text) { std::ofstream(file) << text; };
    const std::vector<std::string> named = {"--config", file.string()};
    const auto check = [&](int code) {
        ServerProgram server({"--check-config", named[0], named[1]});
        std::vector<std::string> lines;
        for (std::string line = server.line(); !line.empty(); line = server.line())
            lines.push_back(line.substr(line.find("line ") == std::string::npos ? 0 : line.find("line ")));
        EXPECT_EQ(server.exitCode(), code);
        return lines;
    };
    write("[service]\nlisten = 127.0.0.1\nsmtp = smtp://me:secret@mail\ndata = data\nmusic = /m\nlog-format=json\n"
          "bogus = 1\nmaintenance = yes\ntls-key = " +
          file.string() +
          "\nsmtp-ca = /no/such\n[library]\nworkers = x\nmusic = /no/such\n[house]\nlisten = all\n[x]\n");
    using std::filesystem::perms;
    std::filesystem::permissions(file, perms::owner_read | perms::owner_write | perms::others_read);
    EXPECT_EQ(
        check(1),
        (std::vector<std::string>{
            "line 2: listen needs HOST:PORT, an IPv6 address in brackets",
            "line 3: smtp needs smtp[s]://HOST[:PORT]; the password is named by smtp-login",
            "line 4: data needs a whole path, beginning with /",
            "line 5: music is an option of the command line; what concerns the music stands under [library]",
            "line 7: there is no key bogus under [service]", "line 8: maintenance is on or off",
            "line 9: --tls-cert and --tls-key go together",
            "line 9: tls-key: other users can read or change " + file.string() +
                " (mode 0604): chmod go= " + file.string(),
            "line 10: smtp-ca: /no/such cannot be read", "line 12: workers is a number from 0 (as many as fit) to 64",
            "line 13: music: /no/such cannot be read", "line 15: listen is machine, house or house-unencrypted",
            "line 16: there is no section [x]"}));
    EXPECT_NE(lineOf(named, 2).find("line 2: listen needs"), std::string::npos) << "it does not start either";
    write("[service]\nlisten = 0.0.0.0:1\n");
    EXPECT_NE(check(1).at(0).find("line 2: listening on 0.0.0.0 lets"), std::string::npos);

    write("[service]\nlisten = 127.0.0.1:1\ndata = " + data() + "\ndemo = off\nlog-format = json\n");
    EXPECT_EQ(check(0), std::vector<std::string>{file.string() + " is good"});
    {
        ServerProgram server({named[0], named[1], "--listen", "127.0.0.1:0"});
        const json line = json::parse(server.line());
        EXPECT_EQ(line.at("level"), "info");
        EXPECT_TRUE(line.at("message").get<std::string>().starts_with("velmora-server listening on http://127.0.0.1:"));
    }
    // The environment wins over the file, and loses against the command line.
    ServerProgram server({named[0], named[1], "--listen", "127.0.0.1:0"},
                         {"VELMORA_SERVER_LOG_FORMAT=text", "VELMORA_SERVER_LISTEN=127.0.0.1:1"});
    EXPECT_TRUE(server.line().starts_with("velmora-server listening on http://127.0.0.1:"));
    ServerProgram wrong({}, {"VELMORA_SERVER_SMTP=smtp://me:secret@mail"});
    EXPECT_EQ(wrong.line(),
              "velmora-server: VELMORA_SERVER_SMTP: smtp needs smtp[s]://HOST[:PORT]; the password is named "
              "by smtp-login");
    EXPECT_EQ(wrong.exitCode(), 2);
}

TEST_F(ProgramTest, OnSighupNewConnectionsGetTheNewCertificateAndTheOthersStay)
{
    const std::string key = m_directory.path() / "key.pem";
    const std::string certificate = m_directory.path() / "cert.pem";
    const auto make = [&](const std::string &name) {
        ASSERT_EQ(std::system(("umask 077; openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=" + name +
                               " -keyout " + key + " -out " + certificate + " 2>/dev/null")
                                  .c_str()),
                  0);
    };
    make("before");
    std::vector<std::string> options = m_usual;
    options.insert(options.end(), {"--tls-cert", certificate, "--tls-key", key});
    ServerProgram server(options);
    const int port = server.port();
    const auto lineAfter = [&](const std::string &begin) {
        std::string line = server.line();
        while (!line.empty() && !line.starts_with(begin))
            line = server.line();
        return line;
    };
    HttpClient old(port, {}, HttpClient::Tls::Newest);
    EXPECT_EQ(old.peerName(), "before");
    make("after");
    server.signal(SIGHUP);
    EXPECT_EQ(lineAfter("SIGHUP"), "SIGHUP: the certificate was read again");
    EXPECT_EQ(HttpClient(port, {}, HttpClient::Tls::Newest).peerName(), "after");
    std::ofstream(certificate) << "damaged";
    server.signal(SIGHUP);
    EXPECT_TRUE(lineAfter("SIGHUP").starts_with("SIGHUP: the old certificate stays: "));
    EXPECT_EQ(HttpClient(port, {}, HttpClient::Tls::Newest).peerName(), "after");
    old.send("GET /health HTTP/1.1\r\nHost: radio\r\n\r\n");
    EXPECT_EQ(old.receive().status, 200);
    expectEnd(server, SIGTERM, 2s);
}

TEST_F(ProgramTest, EveryRequestIsOneLineWithItsIdAndWithoutSecrets)
{
    std::vector<std::string> options = m_usual;
    options.insert(options.end(), {"--log-format", "json", "--drain-seconds", "600"});
    ServerProgram server(options);
    const std::string first = json::parse(server.line()).at("message");
    const int port = std::stoi(first.substr(first.rfind(':') + 1));
    const auto lineOfFunction = [&](const std::string &function) {
        for (std::string line = server.line(); !line.empty(); line = server.line()) {
            const json parsed = json::parse(line);
            if (parsed.value("function", "") == function)
                return parsed;
        }
        return json();
    };
    const std::string id = "0123456789abcdef-0123";
    const std::string key = randomToken();
    const json partner =
        json::parse(httpPost(port, "/v1/partnerLogin", json{{"deviceKey", key}}.dump(), {{"X-Request-Id", id}}).body);
    json line = lineOfFunction("partnerLogin");
    EXPECT_EQ(line.at("request"), id);
    EXPECT_EQ(std::tuple(line.at("code"), line.at("level"), line.contains("account")), std::tuple(0, "info", false));
    EXPECT_TRUE(line.at("milliseconds").is_number() && line.at("time").get<std::string>().ends_with("Z"));

    const std::string token = partner.at("data").at("partnerToken");
    const HttpAnswer page = httpGet(port, "/remote/state?token=" + token, {{"X-Request-Id", token}});
    line = lineOfFunction("/remote/state");
    EXPECT_EQ(line.at("request"), page.header("X-Request-Id"));
    EXPECT_EQ(page.header("X-Request-Id").size(), 32u) << "what is no id is replaced";
    EXPECT_EQ(line.dump().find(token), std::string::npos);
    httpGet(port, "/" + token);
    EXPECT_EQ(lineOfFunction("unknown").dump().find(token), std::string::npos);

    // A request that waits for news is one line, and is answered when the service begins to end.
    HttpClient radio(port);
    json asked = {{"channel", randomToken(16)}};
    const http::Headers authorization = {{"Authorization", "Bearer " + token}};
    asked["epoch"] = json::parse(httpPost(port, "/v1/remoteOrders", asked.dump(), authorization).body)["data"]["epoch"];
    lineOfFunction("remoteOrders"); // the first one is answered at once
    const std::string body = asked.dump();
    radio.send("POST /v1/remoteOrders HTTP/1.1\r\nHost: radio\r\nAuthorization: Bearer " + token +
               "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
    while (httpGet(port, "/metrics").body.find("velmora_requests_awaiting 1") == std::string::npos)
        std::this_thread::yield();
    server.signal(SIGTERM);
    const HttpAnswer orders = radio.receive();
    EXPECT_EQ(std::tuple(orders.status, orders.header("Connection")), std::tuple(200, "close"));
    EXPECT_EQ(lineOfFunction("remoteOrders").at("code"), 0);
    EXPECT_EQ(httpGet(port, "/ready").status, 503);
    EXPECT_EQ(lineOfFunction("/ready").at("level"), "error");
    expectEnd(server, SIGTERM, 5s); // the second one ends the wait
}

TEST_F(ProgramTest, AnUnknownOptionIsAnsweredWithTheUsageAndExitCode2)
{
    ServerProgram server({"--bogus"});
    EXPECT_EQ(server.line(), "velmora-server: unknown option --bogus");
    EXPECT_TRUE(server.line().starts_with("usage:"));
    EXPECT_EQ(server.exitCode(), 2);
}

TEST_F(ProgramTest, APortThatIsTakenIsNamedAtOnceEvenWhileMusicIsBeingMade)
{
    ServerProgram first(m_usual);
    const std::string port = std::to_string(first.port());
    ServerProgram second({"--listen", "127.0.0.1:" + port, "--data", data() + "2"});
    EXPECT_EQ(second.exitCode(), 1);
    EXPECT_NE(second.line().find("cannot listen on 127.0.0.1 port " + port), std::string::npos);
}

TEST_F(ProgramTest, ABackupOfARunningServiceIsTakenAndGoneBackTo)
{
    namespace fs = std::filesystem;
    const std::string backup = m_directory.path() / "backup";
    const std::string other = m_directory.path() / "other";
    const fs::path database = fs::path(data()) / "velmora.db";
    const auto lineOfTask = [&](const char *task, const std::string &file, int code) {
        return lineOf({task, file, "--data", data()}, code);
    };
    EXPECT_NE(lineOfTask("backup", backup, 1).find("there is nothing to back up"), std::string::npos);
    std::string token;
    {
        ServiceSettings settings;
        settings.dataDirectory = data();
        settings.passwordCost = {1, 8192};
        StationService service(settings);
        AccountId id = 0;
        ASSERT_EQ(service.createAccount("mira@example.org", "seven small lamps", {}, &id), CreateResult::Done);
        token = service.activationCodes.issueForAccount(id);
        std::ofstream(fs::path(data()) / "demo-account.txt") << "demo\n";
        Track track;
        track.publicId = track.song = track.artist = track.album = track.style = "t";
        track.pictureFile = m_directory.path() / "no such picture";
        service.catalogue.put({track});
    }
    const std::string key = randomToken();
    const auto hasRadio = [&](const std::string &deviceId) {
        ServiceSettings settings;
        settings.dataDirectory = data();
        StationService service(settings);
        return service.devices.find(deviceId, tokenHash(key)).has_value();
    };
    const std::string before = "02005E000001-0";
    const std::string after = "02005E000002-0";
    {
        ServerProgram server(m_usual);
        const int port = server.port();
        const auto addRadio = [&](const std::string &deviceId) {
            const auto call = [&](const std::string &function, const json &parameters, const std::string &bearer) {
                const json answer = json::parse(
                    httpPost(port, "/v1/" + function, parameters.dump(), {{"Authorization", "Bearer " + bearer}}).body);
                EXPECT_EQ(answer["code"], 0) << function;
                return answer["data"];
            };
            const json partner = call("partnerLogin", {{"deviceKey", key}}, "");
            const json user =
                call("userLogin",
                     {{"loginType", "user"}, {"userName", "mira@example.org"}, {"password", "seven small lamps"}},
                     partner["partnerToken"]);
            call("associateDevice", {{"deviceId", deviceId}}, user["userToken"]);
        };
        EXPECT_EQ(lineOf({"make-owner", "nobody@example.org", "--data", data()}, 1),
                  "velmora-server: there is no account nobody@example.org");
        EXPECT_EQ(lineOf({"make-owner", "MIRA@example.org", "--data", data()}, 0),
                  "mira@example.org owns the service now");
        addRadio(before); // in the log of the database, not in the database yet
        EXPECT_EQ(lineOfTask("backup", backup, 0), "backed up to " + backup);
        EXPECT_EQ(fs::status(backup).permissions(), fs::perms::owner_read | fs::perms::owner_write);
        EXPECT_FALSE(fs::exists(backup + ".part"));
        addRadio(after);
        EXPECT_NE(lineOfTask("restore", backup, 1).find("is used by another velmora-server"), std::string::npos);
        EXPECT_NE(lineOfTask("backup", database, 1).find("does not belong"), std::string::npos);
        fs::copy(database, other);
        expectEnd(server, SIGTERM, 5s);
    }
    fs::remove(fs::path(data()) / "demo-account.txt");
    EXPECT_NE(lineOfTask("restore", other, 1).find("is no backup"), std::string::npos) << "a copied database";
    fs::copy(backup, other, fs::copy_options::overwrite_existing);
    fs::resize_file(other, fs::file_size(other) - 8192);
    EXPECT_NE(lineOfTask("restore", other, 1).find("damaged"), std::string::npos);
    EXPECT_TRUE(hasRadio(after)) << "nothing was changed";

    EXPECT_EQ(lineOfTask("restore", backup, 0), "restored from " + backup);
    EXPECT_TRUE(hasRadio(before));
    EXPECT_FALSE(hasRadio(after));
    std::ifstream demo(fs::path(data()) / "demo-account.txt");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(demo), {}), "demo\n");
    ServiceSettings settings;
    settings.dataDirectory = data();
    StationService service(settings);
    EXPECT_TRUE(service.activationCodes.find(token)) << "the keys are in it";
    EXPECT_TRUE(service.catalogue.track("t")->pictureFile.empty()) << "looked for again";
    std::vector<fs::path> aside;
    for (const auto &entry : fs::directory_iterator(data())) {
        if (entry.path().filename().string().starts_with("before-restore-"))
            aside.push_back(entry.path());
    }
    ASSERT_EQ(aside.size(), 1u);
    Database old(aside.front() / "velmora.db");
    Statement row = old.prepare("SELECT COUNT(*) FROM devices WHERE device_id = ?1");
    row.with(after);
    EXPECT_TRUE(row.step() && row.integer(0) == 1) << "what was there is put aside";
}

TEST_F(ProgramTest, TheDataFolderIsForOneServerAndForItsOwnerAlone)
{
    using std::filesystem::perms;
    {
        ServerProgram first(m_usual);
        ASSERT_NE(first.port(), 0);
        EXPECT_EQ(lineOf(m_usual, 1), "velmora-server: the data folder " + data() +
                                          " is used by another velmora-server (process " +
                                          std::to_string(first.processId()) + ")");
        EXPECT_EQ(lineOf({"--data", data(), "--forget-missing"}, 1).substr(0, 32), "velmora-server: the data folder ");
        EXPECT_EQ(lineOf({"--data", data(), "--music-report"}, 0).find("velmora-server:"), std::string::npos);
    } // killed: the lock goes with it

    const std::filesystem::path database = std::filesystem::path(data()) / "velmora.db";
    std::filesystem::permissions(data(), perms::group_all | perms::others_read, std::filesystem::perm_options::add);
    std::filesystem::permissions(database, perms::others_read, std::filesystem::perm_options::add);
    {
        ServerProgram server(m_usual);
        EXPECT_EQ(server.line(),
                  "the data folder " + data() + " was open to other users (mode 0774); it is closed now");
        EXPECT_EQ(server.line(), database.string() + " was open to other users (mode 0604); it is closed now");
        EXPECT_EQ(std::filesystem::status(data()).permissions(), perms::owner_all);
        EXPECT_EQ(std::filesystem::status(database).permissions(), perms::owner_read | perms::owner_write);
    }

    const std::filesystem::path shared = m_directory.path() / "shared";
    const std::filesystem::path secret = shared / "secret";
    std::filesystem::create_directory(shared);
    std::ofstream(secret) << "name\npassword\n";
    std::filesystem::permissions(shared, perms::others_all, std::filesystem::perm_options::add);
    EXPECT_NE(lineOf({"--data", shared}, 1).find("holds other things"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(shared / "velmora.db"));
    std::filesystem::permissions(secret, perms::owner_read | perms::owner_write | perms::others_read);
    for (const std::vector<std::string> &option :
         {std::vector<std::string>{"--smtp-login", secret}, {"--tls-cert", secret, "--tls-key", secret}}) {
        std::vector<std::string> arguments = m_usual;
        arguments.insert(arguments.end(), option.begin(), option.end());
        EXPECT_EQ(lineOf(arguments, 2), "velmora-server: other users can read or change " + secret.string() +
                                            " (mode 0604): chmod go= " + secret.string());
    }
}

TEST_F(ProgramTest, ANewerDatabaseIsRefusedInOneLine)
{
    ASSERT_EQ(::mkdir(data().c_str(), 0700), 0);
    Database(std::filesystem::path(data()) / "velmora.db").execute("PRAGMA user_version = 99");
    ServerProgram server(m_usual);
    EXPECT_NE(server.line().find("version 99"), std::string::npos);
    EXPECT_EQ(server.exitCode(), 1);
}

TEST_F(ProgramTest, TheFirstStartMakesTheDemoAccountAndItsMusicWhileItAnswers)
{
    ServerProgram server({"--listen", "127.0.0.1:0", "--data", data()});
    const int port = server.port();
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

TEST_F(ProgramTest, NothingAcknowledgedIsLostWhenItIsKilledUnderManyWrites)
{
    ServiceSettings settings;
    settings.dataDirectory = data();
    settings.passwordCost = {1, 8192};
    auto service = std::make_unique<StationService>(settings);
    Writers writers(*service);
    service.reset(); // the program has the folder alone
    std::optional<ServerProgram> program;
    const auto start = [&] {
        program.emplace(m_usual);
        writers.ports[0] = writers.ports[1] = program->port();
        program->ignoreOutput();
    };
    start();
    writers.begin();
    for (int kill = 0; kill < 2; ++kill) {
        writers.wait(5);
        program.reset(); // kill -9
        if (kill == 1)
            writers.end();
        else
            start();
    }
    service = std::make_unique<StationService>(settings);
    writers.expectKept(*service);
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
