// TODO(stub): placeholder until the Qt layer is written.
