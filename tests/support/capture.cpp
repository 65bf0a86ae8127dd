#include "support/capture.h"

#include "core/env/env.h"
#include "core/text/chan.h"
#include "io/stream/stream.h"

chancapture::chancapture(localenv *env, msgchannel *channel, mode m) : env_(env), channel_(channel) { attach(m); }

chancapture::chancapture(localenv *env, int which, mode m)
    : env_(env), channel_(env != nullptr && which >= 0 && which < CHAN_COUNT ? env->channels[which] : nullptr) {
  attach(m);
}

void chancapture::attach(mode m) {
  if (m == api_encoding) {
    status_ = chan_add_func(env_, channel_, this, &chancapture::receive);
    return;
  }
  memallocator *a = env_ != nullptr ? env_->alloc : mem_plain_allocator();
  status_ = iodev_stream_open(a, env_, nullptr, nullptr, nullptr, &chancapture::receive, nullptr, "w", nullptr, 0,
                              this, IODEV_NO_ENCODING, IODEV_COMP_NONE, &device_);
  if (status_ == 0) status_ = chan_add_device(env_, channel_, device_);
}

chancapture::~chancapture() {
  if (device_ != nullptr) {
    chan_del_device(env_, channel_, device_);
    iodev_stream_close(env_ != nullptr ? env_->alloc : mem_plain_allocator(), &device_);
  } else if (status_ == 0) {
    chan_del_func(env_, channel_, this, &chancapture::receive);
  }
}

void chancapture::receive(void *handle, const char *text) {
  chancapture *self = static_cast<chancapture *>(handle);
  self->text_ += text;
  self->pieces_.emplace_back(text);
}

std::string chancapture::take() {
  std::string out;
  out.swap(text_);
  pieces_.clear();
  return out;
}

void chancapture::clear() {
  text_.clear();
  pieces_.clear();
}
