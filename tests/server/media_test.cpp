// Audio and pictures over HTTP: signatures, expiry, throttling, refusals.

#include "server/api/mediafiles.h"
#include "server/http/owncertificate.h"
#include "serverfixture.h"

#include <fstream>
#include <future>
#include <map>

namespace velmora::server {
namespace {

using namespace std::chrono_literals;

class MediaTest : public ServerTest {
protected:
    MediaTest() { m_listener = addAccount("listener@example.org"); }
    HttpAnswer get(const std::string &address, const http::Headers &headers = {})
    {
        return httpGet(m_server->port(), address, headers);
    }
    // Path and query of the signed address of a file.
    std::string path(MediaKind kind, const std::string &file)
    {
        return m_service->addresses.path(kind, file, m_listener);
    }
    std::string content(const std::string &id)
    {
        std::ifstream file(m_directory.path() / "media" / id, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), {}};
    }
    void makeLarge(const std::string &id, size_t bytes)
    {
        std::ofstream(m_directory.path() / "media" / id, std::ios::binary) << std::string(bytes, 'x');
    }

    AccountId m_listener = 0;
};

TEST_F(MediaTest, AFileComesWholeWithItsLengthTypeAndTag)
{
    listen();
    const auto answer = get(path(MediaKind::Audio, "folk-00.flac"));
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.body, content("folk-00.flac"));
    EXPECT_EQ(answer.header("Content-Length"), std::to_string(answer.body.size()));
    EXPECT_EQ(answer.header("Content-Type"), "audio/flac");
    EXPECT_EQ(answer.header("Accept-Ranges"), "bytes");
    const std::string tag = answer.header("ETag");
    EXPECT_FALSE(tag.empty());
    EXPECT_EQ(get(path(MediaKind::Audio, "folk-00.flac"), {{"If-None-Match", tag}}).status, 304);
    EXPECT_EQ(get(path(MediaKind::Picture, "ad-1.png")).header("Content-Type"), "image/png");
}

TEST_F(MediaTest, OnlySignedAddressesThatHaveNotExpiredAreServed)
{
    listen();
    const std::string good = path(MediaKind::Audio, "folk-00.flac");
    const auto status = [&](const std::string &address) { return get(address).status; };
    const auto replaced = [&](const std::string &from, const std::string &to) {
        std::string text = good;
        return text.replace(text.find(from), from.size(), to);
    };
    EXPECT_EQ(status(good), 200);
    EXPECT_EQ(status(replaced("folk-00", "folk-01")), 403);
    EXPECT_EQ(status(replaced("a=1", "a=2")), 403);
    EXPECT_EQ(status(replaced("/audio/", "/art/")), 403);
    EXPECT_EQ(status(replaced("e=1", "e=9")), 403);
    EXPECT_EQ(status("/media/audio/folk-00.flac"), 403);
    EXPECT_EQ(status(good.substr(0, good.size() - 1)), 403);
    EXPECT_EQ(status("/media/video/folk-00.flac"), 404);
    EXPECT_EQ(status(path(MediaKind::Audio, "nothing.flac")), 404);
    std::filesystem::remove(m_directory.path() / "media" / "folk-00.flac");
    EXPECT_EQ(status(good), 404);
    *m_now += MediaAddresses::lifeSeconds - 1;
    EXPECT_EQ(status(replaced("folk-00", "folk-00")), 404) << "not expired yet";
    *m_now += 1;
    EXPECT_EQ(status(good), 410);
}

TEST_F(MediaTest, AddressesEndWithTheirRadioOrItsAccountAtOnce)
{
    listen();
    const AccountId mira = addAccount();
    const TestDevice kitchen = addDevice();
    const TestDevice hall = addDevice("AAAAAAAAAAAA");
    const auto addressFor = [&](const TestDevice &device) {
        const std::string user = logIn(miraName, device);
        data("associateDevice", {{"deviceId", device.slot(0)}}, user);
        const json track = firstTrack(user, tapestryToken(user));
        const std::string url = track.at("audioUrl");
        const std::string art = track.at("albumArtUrl");
        return std::pair(url.substr(m_service->addresses.base().size()),
                         art.substr(m_service->addresses.base().size()));
    };
    const auto [kitchenAudio, kitchenArt] = addressFor(kitchen);
    const auto [hallAudio, hallArt] = addressFor(hall);
    *m_now += m_service->sessions.lifetimes().userSeconds + 1;
    EXPECT_EQ(get(kitchenAudio).status, 200) << "a session that has ended ends no address";
    EXPECT_TRUE(m_service->devices.revoke(mira, kitchen.slot(0)));
    EXPECT_EQ(get(kitchenAudio).status, 410);
    EXPECT_EQ(get(kitchenArt).status, 410);
    EXPECT_EQ(get(kitchenAudio.substr(0, kitchenAudio.find("&r="))).status, 403) << "the radio is signed too";
    EXPECT_EQ(get(hallAudio).status, 200);
    m_service->accounts.setActive(mira, false);
    EXPECT_EQ(get(hallAudio).status, 410);
    EXPECT_EQ(get(hallArt).status, 410);
}

TEST_F(MediaTest, NothingOutsideTheCatalogueIsReachedEvenWithASignature)
{
    listen();
    for (const char *file :
         {"..", "../data/velmora.db", "%2e%2e%2fdata%2fvelmora.db", "velmora.db", ".flac", "folk-00%00.flac"})
        EXPECT_EQ(get(path(MediaKind::Audio, file)).status / 100, 4) << file;
    for (const char *file : {"../x.flac", "a/b.flac", "a b.flac", "a%00.flac", "\xc3\xa4.flac", ".flac", "flac"})
        EXPECT_FALSE(publicIdOf(file)) << file;
    EXPECT_EQ(publicIdOf("track-1_b.flac"), "track-1_b");
}

TEST_F(MediaTest, AddressesNeverUseTheHostOfTheRequest)
{
    listen();
    const std::string user = newListener();
    EXPECT_TRUE(firstTrack(user, tapestryToken(user))
                    .at("audioUrl")
                    .get<std::string>()
                    .starts_with("http://127.0.0.1:" + std::to_string(m_server->port()) + "/media/audio/"));
    ListenSettings settings;
    settings.publicUrl = "https://radio.example.org";
    listen(settings);
    const auto playlist = [&] {
        const http::Headers headers = {{"Authorization", "Bearer " + user}, {"Host", "evil.example.org"}};
        const json parameters = {{"stationToken", tapestryToken(user)}};
        return httpPost(m_server->port(), "/v1/getPlaylist", parameters.dump(), headers).body;
    };
    EXPECT_NE(playlist().find("https://radio.example.org/media/audio/"), std::string::npos);
    EXPECT_EQ(playlist().find("evil"), std::string::npos);

    // A radio of the service's own machine was never told of the certificate that the service made for the house.
    const http::OwnCertificate own = http::ownCertificate(m_directory.path() / "tls", {"radio"}, {"127.0.0.1"});
    settings.tlsCertificate = own.chain;
    settings.tlsKey = own.key;
    settings.isCertificateOwn = true;
    listen(settings);
    EXPECT_NE(playlist().find("\"http://127.0.0.1:" + std::to_string(m_server->port()) + "/media/audio/"),
              std::string::npos);
}

TEST_F(MediaTest, HealthReadinessAndMetricsTellWhatTheServiceDoes)
{
    setPlayable("folk-00", false);
    listen();
    EXPECT_EQ(json::parse(get("/health").body),
              (json{{"code", 0}, {"data", {{"status", "ready"}, {"tracks", 23}, {"total", 24}}}}));
    EXPECT_EQ(get("/ready").status, 200);
    m_service->isUnderMaintenance = true;
    EXPECT_EQ(json::parse(get("/ready").body).at("code"), 5096);
    m_service->isUnderMaintenance = false;
    EXPECT_EQ(get("/ready").status, 200);

    httpPost(m_server->port(), "/v1/partnerLogin", "{}", {});
    httpPost(m_server->port(), "/v1/whatever-" + randomToken(), "{}", {});
    const std::string metrics = get("/metrics").body;
    for (const char *line : {
             "velmora_answers_total{code=\"5001\",function=\"partnerLogin\"} 1\n",
             "velmora_answer_seconds_bucket{function=\"partnerLogin\",le=\"+Inf\"} 1\n",
             "velmora_answers_total{code=\"5005\",function=\"unknown\"} 1\n",
             "velmora_answers_total{code=\"503\",function=\"/ready\"} 1\n",
             "velmora_workers_busy{lane=\"functions\"} ",
             "velmora_mails_waiting 0\n",
             "velmora_tracks{kind=\"playable\"} 23\n",
             "velmora_connections 1\n",
             m_service->store.isShared() ? "velmora_store_connections{kind=\"most\"} 8\n"
                                         : "velmora_store_connections{kind=\"most\"} 1\n",
         })
        EXPECT_NE(metrics.find(line), std::string::npos) << line << metrics;
    m_server->drain();
    EXPECT_EQ(get("/ready").status, 503);
    HttpClient kept(m_server->port());
    kept.send("GET /health HTTP/1.1\r\nHost: radio\r\n\r\n");
    EXPECT_EQ(kept.receive().header("Connection"), "close") << "nobody sends the next request here";
    EXPECT_EQ(get("/metrics", {{"X-Forwarded-For", "203.0.113.7"}}).status, 404);
}

TEST_F(MediaTest, AFullServiceIsAliveAndItsCallersComeAgainOneAfterTheOther)
{
    std::promise<void> mayGoOn;
    const std::shared_future<void> end = mayGoOn.get_future().share();
    std::promise<void> slowHasBegun, awayHasBegun;
    ListenSettings settings;
    settings.limits.workers = settings.limits.fileWorkers = settings.limits.queued = 1;
    settings.addPages = [&](http::Router &router) {
        const auto add = [&](const char *path, std::promise<void> &hasBegun, http::Lane lane) {
            router.get(
                path,
                [end, &hasBegun](const http::Request &) {
                    hasBegun.set_value();
                    end.wait();
                    return http::Response();
                },
                lane);
        };
        add("/slow", slowHasBegun, http::Lane::Functions);
        add("/away", awayHasBegun, http::Lane::Files); // as a folder that does not react
        router.get("/next", [](const http::Request &) { return http::Response(); });
    };
    listen(settings);
    HttpClient slow(m_server->port()), away(m_server->port()), next(m_server->port());
    slow.send("GET /slow HTTP/1.1\r\nHost: radio\r\n\r\n");
    away.send("GET /away HTTP/1.1\r\nHost: radio\r\n\r\n");
    slowHasBegun.get_future().wait();
    awayHasBegun.get_future().wait();
    next.send("GET /next HTTP/1.1\r\nHost: radio\r\n\r\n");
    while (get("/metrics").body.find("velmora_requests_waiting{lane=\"functions\"} 1\n") == std::string::npos) {
    }
    const HttpAnswer refused = httpPost(m_server->port(), "/v1/partnerLogin", "{}", {});
    EXPECT_EQ(refused.status, 503);
    EXPECT_EQ(refused.header("Retry-After"), "2");
    EXPECT_EQ(json::parse(refused.body),
              (json{{"code", 5004}, {"data", {{"retryAfter", 2}}}, {"message", "too many requests wait"}}));
    EXPECT_EQ(get("/health").status, 200);
    EXPECT_EQ(get("/ready").status, 200);
    mayGoOn.set_value();
    EXPECT_EQ(slow.receive().status, 200);
    EXPECT_EQ(away.receive().status, 200);
    EXPECT_EQ(next.receive().status, 200);

    using namespace std::chrono_literals;
    ReturnTimes times;
    const ReturnTimes::Time begin{1000s};
    EXPECT_EQ(times.afterRefusal(begin, 0.5), 2s);
    for (int i = 0; i < 100; ++i)
        times.answered(begin + 500ms);
    times.answered(begin + 1s); // 550 a second: the mean of what it was and what it was taken for
    std::map<std::chrono::seconds, int> callers;
    for (int i = 0; i < 20'000; ++i)
        ++callers[times.afterRefusal(begin + 1s, i % 10 / 10.0)];
    EXPECT_NEAR(callers[2s], 550, 2);
    EXPECT_NEAR(callers[12s], 550 + (20'000 - 18 * 550) / 10, 2) << "of the many that are left, one in ten besides";
    EXPECT_EQ(callers.begin()->first, 2s);
    EXPECT_LE(callers.rbegin()->first, 20s);
    EXPECT_EQ(times.afterRefusal(begin + 60s, 0.5), 2s) << "nobody waits any more";
}

TEST_F(MediaTest, UnknownRequestsAreRefusedInTheFormOfTheInterface)
{
    listen();
    const std::string key = json{{"deviceKey", randomToken()}}.dump();
    const std::string encoded = std::string("Content-Encoding");
    const std::tuple<const char *, const char *, std::string, http::Headers, int, int> cases[] = {
        {"POST", "/v1/partnerLogin", std::string(65 * 1024, 'x'), {}, 413, 5001},
        {"POST", "/v1/partnerLogin", std::string(8 * 1024 * 1024, 'x'), {}, 413, 5001},
        {"POST", "/v1/partnerLogin", "{", {}, 400, 5001},
        {"POST", "/v1/partnerLogin", key, {{encoded, "br"}}, 415, 5001},
        {"POST", "/v7/partnerLogin", "{}", {}, 404, 5003},
        {"POST", "/v1/nothing", "{}", {}, 404, 5005},
        {"POST", "/v/partnerLogin", "{}", {}, 404, 5005},
        {"GET", "/v1/partnerLogin", "", {}, 404, 5005},
        {"POST", "/v1/partnerLogin", key, {{encoded, "identity"}}, 200, 0},
    };
    for (const auto &[method, path, body, headers, status, code] : cases) {
        const HttpAnswer answer = httpRequest(m_server->port(), method, path, headers, body);
        EXPECT_EQ(answer.status, status) << path;
        EXPECT_EQ(json::parse(answer.body, nullptr, false).value("code", -1), code) << path;
    }
}

TEST_F(MediaTest, FilesOfANamedFolderAreSentByTheProxyOrTheStoreAfterTheServicesYes)
{
    ListenSettings settings;
    settings.trustedProxies = {"127.0.0.1"};
    settings.roads.roads = {{MediaRoad::Kind::Accelerated, "/files/own", m_directory.path() / "media"}};
    const std::filesystem::path file = m_directory.path() / "media/folk-00.flac";
    const auto locationOf = [&](const char *header, const std::string &from = "127.0.0.1") {
        HttpClient client(m_server->port(), from);
        client.send("GET " + path(MediaKind::Audio, "folk-00.flac") + " HTTP/1.1\r\nHost: radio\r\n\r\n");
        return client.receive().header(header);
    };
    listen(settings);
    EXPECT_EQ(locationOf("X-Accel-Redirect"), "/files/own/folk-00.flac");
    EXPECT_EQ(locationOf("X-Accel-Redirect", "127.0.0.2"), "") << "no proxy: it gets the file itself";
    EXPECT_EQ(locationOf("Content-Length", "127.0.0.2"), std::to_string(std::filesystem::file_size(file)));
    std::string wrong = path(MediaKind::Audio, "folk-00.flac");
    wrong.back() = wrong.back() == '0' ? '1' : '0';
    EXPECT_EQ(get(wrong).status, 403);
    EXPECT_EQ(get(wrong).header("X-Accel-Redirect"), "");

    settings.roads.roads[0].kind = MediaRoad::Kind::Store;
    settings.roads.roads[0].target = "https://store.example/bucket";
    settings.roads.storeKey = {"id", "secret"};
    listen(settings);
    EXPECT_TRUE(
        locationOf("Location")
            .starts_with(
                "https://store.example/bucket/folk-00.flac?X-Amz-Algorithm=AWS4-HMAC-SHA256&X-Amz-Credential=id%2F"));
    // The example that is published with the algorithm.
    EXPECT_EQ(presignedAddress("https://examplebucket.s3.amazonaws.com", "test.txt",
                               {"AKIAIOSFODNN7EXAMPLE", "wJalrXUtnFEMI/K7MDENG/bPxRfiCYEXAMPLEKEY"}, "us-east-1",
                               1369353600, 86400),
              "https://examplebucket.s3.amazonaws.com/test.txt?X-Amz-Algorithm=AWS4-HMAC-SHA256&X-Amz-Credential="
              "AKIAIOSFODNN7EXAMPLE%2F20130524%2Fus-east-1%2Fs3%2Faws4_request&X-Amz-Date=20130524T000000Z"
              "&X-Amz-Expires=86400&X-Amz-SignedHeaders=host"
              "&X-Amz-Signature=aeeed9bbccd4d02ee5c0109b86d86835f995330da4c265957d157751f604d404");
}

TEST_F(MediaTest, AThrottledStreamTakesItsTime)
{
    makeLarge("folk-00.flac", 50'000);
    ListenSettings settings;
    settings.throttleBytesPerSecond = 50'000;
    listen(settings);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(get(path(MediaKind::Audio, "folk-00.flac")).body.size(), 50'000u);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 850ms);
}

} // namespace
} // namespace velmora::server
