// The Java thread hooks that the Java binding registers for an environment: the thread package
// attaches a worker thread to the virtual machine before it runs a body there and detaches it
// afterwards. The record belongs to the thread package that calls it; the binding only fills it.
#pragma once

struct zrvjni {
  void (*attach)(zrvjni *self);  // attach the calling thread
  void (*detach)(zrvjni *self);  // detach it again
  void *jvm;                     // used only by the two functions
};
