"""The local stand-in of the cloud-drive service: server, control API and handlers."""
