/*
 * Keeps two singly linked lists of caller-owned nodes, one keyed by frame type and one by reply
 * sub-code. The public functions pass the matching list head to shared templates that link, search
 * or list keys. Nothing is allocated for registration, and nodes are not removed.
 */
#include "datacenter/frame_handler_registry.h"

namespace data_center::net {

namespace {

// Stores the node's address, not a copy, so the node must outlive the lookups. |head| is a
// reference, so the assignment changes the registry itself.
template <class Node>
bool Link(Node*& head, Node* node) {
  node->next = head;
  head = node;
  return true;
}

// Returns the first match from the head: if a key is registered twice, the node linked last wins.
// Callers must check for null on an unknown key.
template <class Node>
auto Find(Node* head, int32_t key) -> decltype(head->handler) {
  for (Node* n = head; n != nullptr; n = n->next) {
    if (n->key == key)
      return n->handler;
  }
  return nullptr;
}

template <class Node>
std::vector<int32_t> Keys(Node* head) {
  std::vector<int32_t> keys;
  for (Node* n = head; n != nullptr; n = n->next)
    keys.push_back(n->key);
  return keys;
}

}  // namespace

// Function-local statics so that registrations of units initialised before
// this one find an initialised (null) head.
FrameHandlerNode*& FrameTypeHandlerRegistry() {
  static FrameHandlerNode* head = nullptr;
  return head;
}

QueryReplyHandlerNode*& QueryReplyHandlerRegistry() {
  static QueryReplyHandlerNode* head = nullptr;
  return head;
}

bool RegisterFrameHandler(FrameHandlerNode* node) {
  return Link(FrameTypeHandlerRegistry(), node);
}

bool RegisterQueryReplyHandler(QueryReplyHandlerNode* node) {
  return Link(QueryReplyHandlerRegistry(), node);
}

FrameHandler FindFrameHandler(int32_t frame_type) {
  return Find(FrameTypeHandlerRegistry(), frame_type);
}

QueryReplyHandler FindQueryReplyHandler(int32_t sub_code) {
  return Find(QueryReplyHandlerRegistry(), sub_code);
}

std::vector<int32_t> RegisteredFrameTypes() {
  return Keys(FrameTypeHandlerRegistry());
}

std::vector<int32_t> RegisteredQueryReplySubCodes() {
  return Keys(QueryReplyHandlerRegistry());
}

}  // namespace data_center::net
