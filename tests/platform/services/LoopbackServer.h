#pragma once
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

struct Route {
    std::string path;
    int status;
    std::string body;
};

constexpr int kMaxRequests = 20;

// A config server on 127.0.0.1 for one test; it stops at the end of the test or after
// kMaxRequests requests, whichever comes first.
class LoopbackServer {
public:
    // Each route answers its status and body; the server listens on 127.0.0.1 only.
    explicit LoopbackServer(const std::vector<Route>& routes) {
        for (const Route& route : routes) Serve(route.path, route.status, route.body);
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        for (int i = 0; i < 1000 && !server_.is_running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~LoopbackServer() {
        server_.stop();
        thread_.join();
    }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

private:
    void Serve(const std::string& path, int status, std::string body) {
        server_.Get(path, [this, status, body](const httplib::Request&, httplib::Response& response) {
            if (++requests_ >= kMaxRequests) server_.stop();
            response.status = status;
            response.set_content(body, "application/json");
        });
    }

    httplib::Server server_;
    std::atomic<int> requests_{0};
    int port_ = 0;
    std::thread thread_;
};
