// Requests and replies over a ChildProcess running the automation server.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "e2e/support/child_process.h"
#include "engine/data/json.h"

namespace test {

/// Sends one request and returns its reply; every line the binary writes must be a JSON reply.
inline engine::Value Send(ChildProcess& p, const std::string& request) {
    EXPECT_TRUE(p.WriteLine(request)) << request;
    std::optional<std::string> line = p.ReadLine();
    if (!line) {
        ADD_FAILURE() << "no reply within the deadline to " << request;
        return {};
    }
    engine::Value reply;
    std::string error;
    EXPECT_TRUE(engine::ParseJson(*line, reply, &error)) << "stdout carries only replies, got: " << *line;
    EXPECT_TRUE(reply.Has("id") && reply.Get("ok").IsBool()) << *line;
    return reply;
}

inline engine::Value Ok(ChildProcess& p, const std::string& request) {
    engine::Value reply = Send(p, request);
    EXPECT_TRUE(reply.Get("ok").AsBool()) << request << " -> " << engine::ToJson(reply);
    return reply;
}

}  // namespace test
