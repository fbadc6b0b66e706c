/*
 * Runs the HTTP client against a local test server and checks what it sends, what it accepts and
 * how it fails. Each fixture test stores its files under a case name of its own, and the mode in
 * the URL chooses how the server misbehaves: no length, a redirect, a cut body, a trickle of
 * bytes. Several tests then look at the server's request log, since a correct result alone does
 * not show that nothing extra was sent. Limits and the progress handler stay set on the client
 * between requests, so tests that go on after a failure reset them first. The last part checks
 * which URLs may be contacted at all.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>

#include "support/TestServer.h"
#include "update/HttpClient.h"
#include "update/UrlPolicy.h"

namespace tessaro {
namespace {

using test::TestServer;

class HttpClientTest : public ::testing::Test {
  protected:
    // The mode is part of the address, so one stored file can be fetched in several ways within a
    // test, and the case name keeps the request logs of different tests apart.
    std::string Url(std::string_view mode, const std::string& name) const {
        return server.Site(mode, caseName) + "/download/" + name;
    }

    TestServer& server = TestServer::Shared();
    // Initialised from `server`, so it has to stay declared after it.
    const std::string caseName = server.NewCase();
    HttpClient http;
};

TEST_F(HttpClientTest, SendsTheFixedRequestSettingsAndKeepsCookies) {
    server.Put(caseName, "a.ver", "1,1");
    EXPECT_EQ(http.Head(Url("plain", "a.ver")), 3);
    EXPECT_EQ(http.Get(Url("plain", "a.ver"), 100), "1,1");

    const auto requests = server.Requests(caseName);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].method, "HEAD");
    EXPECT_EQ(requests[1].method, "GET");
    for (const auto& request : requests) {
        EXPECT_EQ(request.protocol, "HTTP/1.1");
        EXPECT_EQ(request.headers.at("user-agent"), "Quendrik's Program");
        EXPECT_EQ(request.headers.at("accept"), "text/html, */*");
        EXPECT_EQ(request.headers.at("content-type"), "text/html");
    }
    // The first request has no cookie to send; the second returns the one set by the answer to the
    // first. This works only because both go through the same client object.
    EXPECT_EQ(requests[0].headers.count("cookie"), 0u);
    EXPECT_EQ(requests[1].headers.at("cookie"), "visit=1");
}

// The body is 256 + 1000 = 1256 bytes and contains zero bytes, so treating it as a C string
// anywhere would cut it short. The size limit passed is exactly the body's length, which must
// still be allowed.
TEST_F(HttpClientTest, BodyArrivesByteForByte) {
    std::string bytes;
    for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
    bytes += std::string(1000, '\0');
    server.Put(caseName, "all.zip", bytes);
    for (const char* mode : {"plain", "nolength"}) {
        EXPECT_EQ(http.Get(Url(mode, "all.zip"), bytes.size()), bytes) << mode;
    }
}

TEST_F(HttpClientTest, AnnouncedLengthIsMinusOneWithoutContentLength) {
    server.Put(caseName, "a.zip", std::string(300, 'x'));
    EXPECT_EQ(http.Head(Url("plain", "a.zip")), 300);
    EXPECT_EQ(http.Head(Url("nolength", "a.zip")), -1);
}

// `name` becomes the last part of the test's name, so it must be unique in the table and consist
// of letters, digits and underscores.
struct FailureCase {
    const char* name;
    const char* mode;
    const char* file;
    bool head;
};

class HttpFailureTest : public HttpClientTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(HttpFailureTest, NonSuccessStatusIsAnError) {
    server.Put(caseName, "a.zip", "PK");
    const FailureCase& c = GetParam();
    const std::string url = Url(c.mode, c.file);
    if (c.head) {
        EXPECT_THROW(http.Head(url), HttpError);
    } else {
        EXPECT_THROW(http.Get(url, 1000), HttpError);
    }
    // The client is usable again after a failure.
    EXPECT_EQ(http.Get(Url("plain", "a.zip"), 1000), "PK");
}

INSTANTIATE_TEST_SUITE_P(
    Statuses, HttpFailureTest,
    ::testing::Values(FailureCase{"HeadNotFound", "plain", "missing.zip", true},
                      FailureCase{"GetNotFound", "plain", "missing.zip", false},
                      FailureCase{"HeadRefused", "nohead", "a.zip", true},
                      FailureCase{"HeadRedirect", "redirect", "a.zip", true},
                      FailureCase{"GetRedirect", "redirect", "a.zip", false}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(HttpClientTest, RedirectsAreNotFollowed) {
    server.Put(caseName, "a.zip", "PK");
    EXPECT_THROW(http.Get(Url("redirect", "a.zip"), 1000), HttpError);
    const auto requests = server.Requests(caseName);
    ASSERT_EQ(requests.size(), 1u);
    // rfind with position 0 can match only at the start, so this is a test for the prefix. A
    // followed redirect would also have shown up as a second request.
    EXPECT_EQ(requests[0].path.rfind("/redirect/", 0), 0u);
}

// The limit is inclusive: 4096 bytes pass with a limit of 4096 and fail with 4095.
TEST_F(HttpClientTest, BodyLargerThanAllowedIsRefused) {
    server.Put(caseName, "big.zip", std::string(4096, 'x'));
    // Announced too large, and (without a length) found too large while arriving.
    EXPECT_THROW(http.Get(Url("plain", "big.zip"), 4095), HttpError);
    EXPECT_THROW(http.Get(Url("nolength", "big.zip"), 4095), HttpError);
    EXPECT_EQ(http.Get(Url("nolength", "big.zip"), 4096).size(), 4096u);
}

TEST_F(HttpClientTest, ProgressReportsTheBytesSoFar) {
    server.Put(caseName, "a.zip", std::string(5000, 'x'));
    // Starts below zero so that a first report of 0 bytes does not count as a step back.
    std::int64_t last = -1;
    bool decreased = false;
    http.SetProgressHandler([&](std::int64_t transferred) {
        decreased = decreased || transferred < last;
        last = transferred;
    });
    http.Get(Url("plain", "a.zip"), 5000);
    EXPECT_EQ(last, 5000);
    EXPECT_FALSE(decreased);
}

// The handler runs in the middle of Get, while the client is busy. The inner Head must fail
// without disturbing the outer transfer and without reaching the server, which is why the log
// holds a single request at the end.
TEST_F(HttpClientTest, SecondRequestFromInsideTheProgressHandlerIsRefused) {
    server.Put(caseName, "a.zip", "PK");
    int refused = 0;
    http.SetProgressHandler([&](std::int64_t) {
        EXPECT_TRUE(http.Busy());
        try {
            http.Head(Url("plain", "a.zip"));
        } catch (const HttpError&) {
            ++refused;
        }
    });
    EXPECT_EQ(http.Get(Url("plain", "a.zip"), 100), "PK");
    EXPECT_GT(refused, 0);
    EXPECT_FALSE(http.Busy());
    EXPECT_EQ(server.Requests(caseName).size(), 1u);
}

TEST_F(HttpClientTest, ExceptionFromTheProgressHandlerAbortsTheRequest) {
    server.Put(caseName, "a.zip", "PK");
    http.SetProgressHandler([](std::int64_t) { throw std::runtime_error("window closed"); });
    EXPECT_THROW(http.Get(Url("plain", "a.zip"), 100), std::runtime_error);
    // The throwing handler stays installed after the failed request, so it has to be removed
    // before the client can be tried again.
    http.SetProgressHandler(nullptr);
    EXPECT_EQ(http.Get(Url("plain", "a.zip"), 100), "PK");
}

TEST_F(HttpClientTest, CancelFromTheProgressHandlerEndsTheRequest) {
    server.Put(caseName, "slow.zip", std::string(200, 'x'));  // ten seconds at 20 bytes a second
    int calls = 0;
    http.SetProgressHandler([&](std::int64_t) {
        // The third report comes long before the 200 bytes are through. The count staying at 3
        // afterwards shows that no further progress is reported once the request is cancelled.
        if (++calls == 3) http.Cancel();
    });
    try {
        http.Get(Url("trickle", "slow.zip"), 1000);
        FAIL() << "the cancelled request ran to its end";
    } catch (const HttpCancelled& e) {
        EXPECT_EQ(e.Reason(), ErrorReason::TransferCancelled);
    }
    EXPECT_EQ(calls, 3);
    // A cancel belongs to the request it was meant for: the next one runs, as does one after a
    // cancel outside any request.
    http.SetProgressHandler(nullptr);
    server.Put(caseName, "a.zip", "PK");
    EXPECT_EQ(http.Get(Url("plain", "a.zip"), 100), "PK");
    // With no request running there is nothing to cancel, and the call must not be remembered: the
    // Head that follows still gets the length 2 of "PK".
    http.Cancel();
    EXPECT_EQ(http.Head(Url("plain", "a.zip")), 2);
}

TEST_F(HttpClientTest, BodyEndingBeforeItsLengthIsAnError) {
    const std::string bytes(1000, 'x');
    server.Put(caseName, "a.zip", bytes);
    // The response's own length, and without one the length a HEAD request announced.
    EXPECT_THROW(http.Get(Url("cut", "a.zip"), 5000), HttpError);
    // In this mode the GET answer has no length and stops after 500 of the 1000 bytes. Passing the
    // length from the HEAD answer as third argument is what lets Get notice.
    const std::int64_t announced = http.Head(Url("cutquiet", "a.zip"));
    EXPECT_EQ(announced, 1000);
    EXPECT_THROW(http.Get(Url("cutquiet", "a.zip"), 5000, announced), HttpError);
    // Nothing else tells a closed connection from the end of the body.
    EXPECT_EQ(http.Get(Url("cutquiet", "a.zip"), 5000).size(), 500u);
    // A whole body passes, also against an expectation.
    EXPECT_EQ(http.Get(Url("nolength", "a.zip"), 5000, 1000), bytes);
    EXPECT_EQ(http.Get(Url("plain", "a.zip"), 5000, 1000), bytes);
}

TEST_F(HttpClientTest, DeadlineEndsASlowRequest) {
    server.Put(caseName, "slow.zip", std::string(200, 'x'));
    TransferLimits limits;
    // The deadline is a point in time, not a duration, so it is taken right before the request.
    // The whole body would need ten seconds, far more than these 300 ms.
    limits.deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    http.SetLimits(limits);
    try {
        http.Get(Url("trickle", "slow.zip"), 1000);
        FAIL() << "the request outlived its deadline";
    } catch (const HttpCancelled&) {
        FAIL() << "a time limit is no cancel";
    } catch (const HttpError& e) {
        EXPECT_EQ(e.Reason(), ErrorReason::TransferFailed);
    }
    // The old deadline has already passed and would end the next request too, so the limits go
    // back to their defaults first.
    http.SetLimits({});
    EXPECT_EQ(http.Head(Url("plain", "slow.zip")), 200);
}

TEST_F(HttpClientTest, TooSlowATransferIsAbandoned) {
    server.Put(caseName, "slow.zip", std::string(200, 'x'));  // 20 bytes a second
    TransferLimits limits;
    // The server sends about 20 bytes a second, so the transfer stays below 1000 for the whole
    // second allowed and is given up long before its ten seconds are over.
    limits.lowSpeedBytesPerSecond = 1000;
    limits.lowSpeedSeconds = 1;
    http.SetLimits(limits);
    EXPECT_THROW(http.Get(Url("trickle", "slow.zip"), 1000), HttpError);
}

// A port on 127.0.0.1 that takes no connection: its listener's queue (one connection) is full
// and never accepted, so further connection attempts go unanswered.
class FullListener {
  public:
    FullListener() {
        // The port is left at zero, so bind picks a free one; getsockname then writes the real
        // port back into `address`, which the connects below use.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        listener_ = socket(AF_INET, SOCK_STREAM, 0);
        if (bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            listen(listener_, 0) != 0 ||
            getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            throw std::runtime_error("cannot listen on 127.0.0.1");
        }
        port_ = ntohs(address.sin_port);
        for (int& queued : queued_) {  // the queue takes backlog + 1; one more to be sure
            // Non-blocking, because a connect that finds the queue full would otherwise hang in
            // this constructor. Such a connect normally reports that it is still in progress, so
            // its result says nothing here.
            queued = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            connect(queued, reinterpret_cast<sockaddr*>(&address), sizeof address);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));  // handshakes complete
    }
    ~FullListener() {
        for (int queued : queued_) close(queued);
        close(listener_);
    }
    // A copy would close the same descriptors a second time.
    FullListener(const FullListener&) = delete;
    FullListener& operator=(const FullListener&) = delete;
    int port() const { return port_; }

  private:
    int listener_ = -1;
    int queued_[2] = {-1, -1};
    int port_ = 0;
};

// A server that takes no connection is given up after the connect timeout (here made short), as
// a connection problem, not after curl's own five minutes.
TEST_F(HttpClientTest, ServerThatTakesNoConnectionIsGivenUpAfterTheConnectTimeout) {
    // Has to live until the request is over: its destructor closes the sockets, and the port would
    // then refuse connections at once instead of staying silent.
    const FullListener silent;
    TransferLimits limits;
    limits.connectTimeout = std::chrono::milliseconds(300);
    http.SetLimits(limits);
    const auto start = std::chrono::steady_clock::now();
    try {
        http.Head("http://127.0.0.1:" + std::to_string(silent.port()) + "/download/a.ver");
        FAIL() << "a server that takes no connection answered";
    } catch (const HttpCancelled&) {
        FAIL() << "a time limit is no cancel";
    } catch (const HttpError&) {
    }
    // Ten seconds leave ample room above the 300 ms on a slow machine and are still far below
    // curl's default.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10))
        << "the connect timeout was not honoured";
}

TEST_F(HttpClientTest, AnnouncedLengthBeyondFourGibibytes) {
    server.Put(caseName, "a.ver", "1,1");
    // 5 GiB is 5368709120; cut to 32 bits it would come out as 1073741824. The shift is done on a
    // 64-bit value because it would overflow an int. The length comes from the server's mode, not
    // from the three bytes stored.
    EXPECT_EQ(http.Head(Url("huge", "a.ver")), std::int64_t{5} << 30);
}

struct PolicyCase {
    const char* url;
    bool permitted;
};

class UrlPolicyTest : public ::testing::TestWithParam<PolicyCase> {};

TEST_P(UrlPolicyTest, HttpsAnywherePlainHttpOnlyLocally) {
    std::string reason;
    EXPECT_EQ(IsPermittedUpdateUrl(GetParam().url, reason), GetParam().permitted) << GetParam().url;
    // The reason must be filled in exactly when the URL is refused, so a caller can rely on having
    // something to report.
    EXPECT_EQ(reason.empty(), GetParam().permitted);
}

// The scheme is matched without regard to case. Plain http needs a host that is local as a whole:
// names that merely begin with 127. or with a full loopback address are refused, and a local host
// does not help another scheme.
INSTANTIATE_TEST_SUITE_P(
    Urls, UrlPolicyTest,
    ::testing::Values(PolicyCase{"https://example.org/download/tessaro.zip", true},
                      PolicyCase{"HTTPS://example.org/a", true},
                      PolicyCase{"http://127.0.0.1:8080/download/a.zip", true},
                      PolicyCase{"http://127.1.2.3/a", true},
                      PolicyCase{"http://localhost/a", true}, PolicyCase{"http://[::1]:9/a", true},
                      PolicyCase{"http://example.org/download/tessaro.zip", false},
                      PolicyCase{"http://127.evil.example/a", false},
                      PolicyCase{"http://127.0.0.1.evil.example/a", false},
                      PolicyCase{"ftp://127.0.0.1/a", false},
                      PolicyCase{"file:///etc/passwd", false}, PolicyCase{"not a url", false},
                      PolicyCase{"", false}));

TEST(HttpClientPolicyTest, RefusedUrlsAreNeverContacted) {
    HttpClient http;
    // 192.0.2.1 is reserved for documentation; a connection attempt would hang, not fail fast.
    EXPECT_THROW(http.Head("http://192.0.2.1/download/tessaro.ver"), HttpError);
    // curl can read local files through this scheme, so without the policy this request could
    // succeed with no network at all.
    EXPECT_THROW(http.Get("file:///etc/hostname", 1000), HttpError);
}

}  // namespace
}  // namespace tessaro
