// A channel destination that captures what is written to it, for byte-exact message tests.
//
//   chancapture err(env, CHAN_ERROR);       // attaches a function destination
//   ... code that prints ...
//   EXPECT_EQ(err.text(), "ZORVA Error  1001: Out of memory.\n");
//
// The default form goes through the channel's ordinary function destination, so the text arrives
// in the API encoding (ISO-8859-1 by default) exactly as an application would see it. The raw form
// attaches a device that passes the library's UTF-8 bytes unchanged.
//
// A capture detaches itself when destroyed, so it must go before its environment is closed.
#pragma once

#include <string>
#include <vector>

struct localenv;
struct msgchannel;
struct encstream;

class chancapture {
 public:
  enum mode { api_encoding, raw_utf8 };

  chancapture(localenv *env, msgchannel *channel, mode m = api_encoding);
  // One of the environment's channels by its index (CHAN_ERROR, CHAN_WARNING, CHAN_RESULTS, CHAN_LOG).
  chancapture(localenv *env, int which, mode m = api_encoding);
  ~chancapture();
  chancapture(const chancapture &) = delete;
  chancapture &operator=(const chancapture &) = delete;

  // Status of attaching (0 when the destination is in place).
  int status() const { return status_; }
  // Everything received so far, in order, and each text as it was delivered.
  const std::string &text() const { return text_; }
  const std::vector<std::string> &pieces() const { return pieces_; }
  // Returns the text received so far and starts afresh.
  std::string take();
  void clear();

 private:
  static void receive(void *handle, const char *text);
  void attach(mode m);

  localenv *env_;
  msgchannel *channel_;
  encstream *device_ = nullptr;
  int status_ = 0;
  std::string text_;
  std::vector<std::string> pieces_;
};
