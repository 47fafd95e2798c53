// The stand-in web API's other paths, which the login, trading and feedback code reach with the
// shared HTTP helpers: account binding, device unbind and the feedback form's HTTP/1.0 POST.
#include <gtest/gtest.h>

#include <string>

#include "comm/util/HttpUtil.h"
#include "comm/util/Md5.h"
#include "comm/util/TextUtil.h"
#include "comm/web/WebApiSettings.h"
#include "tests/support/standin.h"

TEST(WebApiStandIn, BindUnbindAndFeedbackAreAnsweredAndRecorded) {
  vqtest::StandIn server("webapi_server.py");
  ASSERT_TRUE(server.ok());
  const std::string host = "127.0.0.1:" + std::to_string(server.port());
  int status = 0;
  std::string text;
  ASSERT_TRUE(HttpGetText(status, "http://" + host + "/stock/account/bind?userId=U1&&stkAccount=7&&stkAccountGroup=3", text));
  EXPECT_NE(text.find("\"status\": 1"), std::string::npos);
  text.clear();
  ASSERT_TRUE(HttpGetText(status, "http://" + host + "/vq/api/device/unbind?clientIdentity=0A0B0C0D0E0F&clientType=4"
                                  "&deviceIp=10.0.0.2&assignedChannel=5", text));
  EXPECT_NE(text.find("\"status\": 1"), std::string::npos);

  const std::string once = UrlEncode("老师讲得好 a+b");
  const std::string signText = "appId180666clientType4content" + once + "userIdU1" + WebApiSettings().secret180666;
  unsigned char digest[16];
  Md5Digest(signText.data(), signText.size(), digest);
  const std::string body = "appId=180666&clientType=4&content=" + UrlEncode(once.c_str()) + "&userId=U1&sign=" + Md5ToHex(digest);
  char reply[1024] = {};
  ASSERT_EQ(HttpPostForm(host, "/feedback/addOneFeedback", body, reply), 1);
  EXPECT_NE(std::string(reply).find("\"status\": 1"), std::string::npos) << reply;

  const auto records = server.WaitForRecords("request", 3);
  ASSERT_EQ(records.size(), 3u);
  EXPECT_TRUE(records[0]["sign_ok"].isNull()) << "the binding is unsigned";
  EXPECT_EQ(records[2]["method"].asString(), "POST");
  EXPECT_EQ(records[2]["version"].asString(), "HTTP/1.0");
  EXPECT_EQ(records[2]["body"].asString(), body);
  EXPECT_TRUE(records[2]["sign_ok"].asBool()) << "signed over the once-encoded content";
}
