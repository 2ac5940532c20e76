// The request side, built on the decoders.
int Request();
